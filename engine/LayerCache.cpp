#include "engine/LayerCache.h"

#include <algorithm>
#include <cmath>

#include "engine/Hashing.h"

namespace engine {
namespace {

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Beyond this many drawn-over boxes an item is tested against their union only: still safe, and a
// frame where everything moves (a board popping in) stays linear.
constexpr size_t kExactOverlapTests = 64;
// More separate regions than this, or most of the screen, and one whole repaint is cheaper.
constexpr size_t kMaxRegions = 32;

}  // namespace

PixelView PixelView::Of(const Camera& camera, int pixelHeight) {
  PixelView v;
  const Rect px = camera.PixelRect();
  const float halfW = camera.HalfWidth(), halfH = camera.orthographicSize;
  v.kx = halfW > 0 ? px.width / (2 * halfW) : 1;
  v.ky = halfH > 0 ? px.height / (2 * halfH) : 1;
  v.ox = px.x + px.width / 2 - camera.position.x * v.kx;
  v.oy = px.y + px.height / 2 - camera.position.y * v.ky;
  v.height = static_cast<float>(pixelHeight);
  return v;
}

size_t LayerCache::KeyHash::operator()(const Key& k) const {
  return static_cast<size_t>(HashMix(reinterpret_cast<uintptr_t>(k.source), k.nth));
}

bool LayerCache::ViewKey::operator==(const ViewKey& o) const {
  return view.kx == o.view.kx && view.ky == o.view.ky && view.ox == o.view.ox && view.oy == o.view.oy &&
         view.height == o.view.height && width == o.width && height == o.height && background == o.background;
}

void LayerCache::Measure(const DrawList& sorted, const PixelView& view, int pixelW, int pixelH) {
  const size_t n = sorted.items.size();
  _keys.resize(n);
  _prints.resize(n);
  _boxes.resize(n);
  _counts.Clear();
  _counts.Reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const DrawItem& item = sorted.items[i];
    _keys[i] = {item.source, _counts[item.source]++};
    uint64_t h = HashMix(HashMix(static_cast<uint64_t>(static_cast<uint32_t>(item.sortingLayer)),
                         static_cast<uint64_t>(static_cast<uint32_t>(item.sortingOrder))),
                     static_cast<uint64_t>(static_cast<uint32_t>(item.texture)));
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t k = 0; k < item.indexCount; ++k) {
      const Vertex& v = sorted.vertices[sorted.indices[item.firstIndex + k]];
      h = HashMix(h, FloatBits(v.position.x) | FloatBits(v.position.y) << 32);
      h = HashMix(h, FloatBits(v.color.r) | FloatBits(v.color.g) << 32);
      h = HashMix(h, FloatBits(v.color.b) | FloatBits(v.color.a) << 32);
      h = HashMix(h, FloatBits(v.uv.x) | FloatBits(v.uv.y) << 32);
      const Vec2 p = view.Apply(v.position);
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    _prints[i] = h;
    PixelBox b;
    if (item.indexCount > 0 && std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
      auto clampX = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(pixelW))); };
      auto clampY = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(pixelH))); };
      b = {clampX(std::floor(x0) - 1), clampY(std::floor(y0) - 1), clampX(std::ceil(x1) + 1), clampY(std::ceil(y1) + 1)};
    }
    _boxes[i] = b;
  }
}

void LayerCache::AddRepaint(const PixelBox& box) {
  if (!box.Empty()) _repaint.push_back(box);
}

// Overlapping regions become their union when it is hardly larger than the two (the six layers of
// one tile become one region, painted once); a chain of neighbours does not grow into a band.
void LayerCache::MergeRepaints() {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < _repaint.size() && !merged; ++i) {
      for (size_t j = i + 1; j < _repaint.size(); ++j) {
        if (!_repaint[i].Overlaps(_repaint[j])) continue;
        const PixelBox u = Union(_repaint[i], _repaint[j]);
        if (u.Area() * 4 > (_repaint[i].Area() + _repaint[j].Area()) * 5) continue;
        _repaint[i] = u;
        _repaint.erase(_repaint.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

void LayerCache::Plan(const DrawList& sorted, const Camera& camera, int pixelW, int pixelH) {
  ViewKey view{PixelView::Of(camera, pixelH), pixelW, pixelH, camera.backgroundColor};
  if (!(view == _view)) {
    _valid = false;
    _view = view;
  }
  Measure(sorted, view.view, pixelW, pixelH);
  const size_t n = sorted.items.size();
  _inLayer.assign(n, 0);
  _over.clear();
  PixelBox overUnion;
  size_t held = 0, settledCount = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t* last = _last.Find(_keys[i]);
    const bool settled = last && *last == _prints[i];
    settledCount += settled ? 1 : 0;
    const PixelBox& box = _boxes[i];
    bool under = false;  // it would have to cover something drawn over the layer
    if (!box.Empty() && overUnion.Overlaps(box)) {
      under = _over.size() > kExactOverlapTests ||
              std::any_of(_over.begin(), _over.end(), [&](const PixelBox& o) { return o.Overlaps(box); });
    }
    if (settled && !under) {
      _inLayer[i] = 1;
      ++held;
    } else if (!box.Empty()) {
      _over.push_back(box);
      overUnion = Union(overUnion, box);
    }
  }
  _last.Clear();
  _last.Reserve(n);
  for (size_t i = 0; i < n; ++i) _last[_keys[i]] = _prints[i];

  // The layer pays once it holds a good share of the picture; until then (a board popping in,
  // a resize in progress) everything is drawn directly and the layer waits as it is.
  _useLayer = n > 0 && held * 4 >= n;
  // A still picture that changed almost whole at once (a palette, every tile going back to its
  // layers after a pop-in) is painted into the layer in that very frame: drawn directly now and
  // into the layer the next frame it would cost two whole paints. Motion that goes on pays one
  // whole paint here, as it would drawing directly.
  if (!_useLayer && n > 0 && _stillBefore && _valid) {
    _inLayer.assign(n, 1);
    held = n;
    _useLayer = true;
  }
  _stillBefore = n > 0 && settledCount == n;
  _repaint.clear();
  if (!_useLayer) return;

  const PixelBox whole{0, 0, pixelW, pixelH};
  FrameTable<Key, Held, KeyHash>& now = _heldNow;
  now.Clear();
  now.Reserve(held);
  for (size_t i = 0; i < n; ++i) {
    if (_inLayer[i]) now[_keys[i]] = {_prints[i], _boxes[i]};
  }
  if (_valid) {
    _held.ForEach([&](const Key& key, const Held& was) {
      const Held* is = now.Find(key);
      if (!is || is->print != was.print) AddRepaint(was.box);
    });
    now.ForEach([&](const Key& key, const Held& is) {
      const Held* was = _held.Find(key);
      if (!was || was->print != is.print) AddRepaint(is.box);
    });
    // Merging is quadratic and more: past a few hundred boxes (a board's worth of tiles changed)
    // the answer is one whole repaint anyway.
    if (_repaint.size() > kMaxRegions * 8) _repaint.assign(1, whole);
    MergeRepaints();
    int64_t area = 0;
    for (const PixelBox& b : _repaint) area += b.Area();
    if (_repaint.size() > kMaxRegions || area * 5 > whole.Area() * 3) _repaint.assign(1, whole);
  } else {
    _repaint.assign(1, whole);
    _valid = true;
  }
  _held.Swap(now);
  if (!_repaint.empty()) {
    ++_repaints;
    if (_repaint.size() == 1 && _repaint[0].Area() == whole.Area()) ++_fullRepaints;
  }
}

}  // namespace engine
