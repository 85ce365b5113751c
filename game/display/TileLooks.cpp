#include "game/display/TileLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/Hashing.h"
#include "engine/Log.h"
#include "engine/Textures.h"
#include "engine/Time.h"
#include "game/palette/PaletteManager.h"

namespace game {
namespace {

uint64_t Byte(float v) { return static_cast<uint64_t>(engine::Clamp01(v) * 255.0f + 0.5f); }

constexpr int kEmptyHeight = 4;

}  // namespace

TileLooks::~TileLooks() { Unregister(); }

void TileLooks::Awake() {
  PaletteManager::RegisterPaletteSetter(this);
  _registered = true;
  // Made with the scene, never in play; it stays tiny until a look is painted. Its pixels are the
  // only CPU copy of the looks.
  _texture = engine::Textures::Create(engine::Image(Width, kEmptyHeight), true);
  engine::Textures::SetDrawnUntinted(_texture, true);
}

void TileLooks::OnDestroy() { Unregister(); }

void TileLooks::Unregister() {
  if (!_registered) return;
  _registered = false;
  PaletteManager::UnregisterPaletteSetter(this);
}

uint64_t TileLooks::KeyOf(const Part* parts, size_t count) const {
  uint64_t h = count;
  for (size_t i = 0; i < count; ++i) {
    const Part& p = parts[i];
    const engine::Sprite& s = p.sprite;
    h = engine::HashMix(h, static_cast<uint64_t>(static_cast<uint32_t>(s.texture)));
    h = engine::HashMix(h, engine::FloatBits(s.region.x) | engine::FloatBits(s.region.y) << 32);
    h = engine::HashMix(h, engine::FloatBits(s.region.width) | engine::FloatBits(s.region.height) << 32);
    h = engine::HashMix(h, engine::FloatBits(s.pivot.x) | engine::FloatBits(s.pivot.y) << 32);
    h = engine::HashMix(h, engine::FloatBits(s.pixelsPerUnit));
    // The colour as a window sees it: 8 bits a channel.
    h = engine::HashMix(h, Byte(p.color.r) | Byte(p.color.g) << 8 | Byte(p.color.b) << 16 | Byte(p.color.a) << 24);
    h = engine::HashMix(h, engine::FloatBits(p.offset.x) | engine::FloatBits(p.offset.y) << 32);
  }
  return h;
}

void TileLooks::Invalidate() {
  // Cleared too, so a look placed where an old one was never borders on its leftovers.
  if (engine::Image* stored = engine::Textures::MutableImage(_texture); stored && !_looks.empty()) {
    std::fill(stored->pixels.begin(), stored->pixels.end(), uint8_t{0});
    engine::Textures::MarkDirty(_texture);
  }
  _looks.clear();
  _sourceVersions.clear();
  _shelfX = _shelfY = _shelfH = 0;
  ++_generation;
}

size_t TileLooks::Bytes() const {
  const engine::TextureEntry* tex = engine::Textures::Get(_texture);
  return tex ? tex->image.pixels.capacity() : 0;
}

void TileLooks::Release() {
  Invalidate();
  const engine::TextureEntry* tex = engine::Textures::Get(_texture);
  if (!tex || tex->image.height <= kEmptyHeight) return;
  engine::Textures::Update(_texture, engine::Image(Width, kEmptyHeight));
}

bool TileLooks::Place(int w, int h, int& x, int& y) {
  if (w + Spacing > Width || h + Spacing > MaxHeight) return false;
  if (_shelfX + w + Spacing > Width) {
    _shelfY += _shelfH;
    _shelfX = 0;
    _shelfH = 0;
  }
  if (_shelfY + h + Spacing > MaxHeight) return false;
  x = _shelfX + Spacing / 2;
  y = _shelfY + Spacing / 2;
  _shelfX += w + Spacing;
  _shelfH = std::max(_shelfH, h + Spacing);
  // Grown a shelf ahead: every other shelf copies the texture (a window uploads it whole at each
  // new look anyway), and at most one shelf stands empty. Doubling left up to half of it empty,
  // twice over with the window's copy: a first board's 292 rows took 512.
  const int needed = _shelfY + _shelfH;
  const engine::TextureEntry* tex = engine::Textures::Get(_texture);
  if (tex && needed > tex->image.height) {
    const int grown = std::min(MaxHeight, (needed + _shelfH + 7) / 8 * 8);
    engine::Image bigger(Width, grown);
    if (tex->image.height > kEmptyHeight) bigger.Blit(tex->image, 0, 0);
    engine::Textures::Update(_texture, std::move(bigger));
    engine::Log::Debug("TileLooks", std::to_string(_looks.size() + 1) + " looks in " + std::to_string(Width) + "x" +
                                        std::to_string(grown) + " texels");
  }
  return true;
}

const engine::Sprite* TileLooks::Look(const Part* parts, size_t count) {
  if (!_texture || count == 0 || _broken) return nullptr;
  // A re-baked atlas keeps its texture id but not its pixels: every look made from it is stale.
  for (size_t i = 0; i < count; ++i) {
    const engine::TextureEntry* tex = engine::Textures::Get(parts[i].sprite.texture);
    if (!tex) continue;
    auto [it, fresh] = _sourceVersions.try_emplace(parts[i].sprite.texture, tex->version);
    if (!fresh && it->second != tex->version) {
      Invalidate();
      _sourceVersions[parts[i].sprite.texture] = tex->version;
    }
  }
  const uint64_t key = KeyOf(parts, count);
  if (const auto it = _looks.find(key); it != _looks.end()) return &it->second.sprite;

  const int64_t frame = time().frameCount();
  if (frame != _budgetFrame) {
    _budgetFrame = frame;
    _budgetUsed = 0;
  }
  if (_budgetUsed >= ComposesPerFrame) return nullptr;

  // The parts' rectangles in the look's object, then in texels from the union's top-left.
  float ppu = 0;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = 0; i < count; ++i) {
    const engine::Sprite& s = parts[i].sprite;
    if (!s.Valid() || parts[i].color.a <= 0) continue;
    if (ppu == 0) ppu = s.pixelsPerUnit;
    if (s.pixelsPerUnit != ppu || s.HasBorder()) return nullptr;
    const engine::Vec2 size = s.WorldSize();
    const float bx = parts[i].offset.x - s.pivot.x * size.x, by = parts[i].offset.y - s.pivot.y * size.y;
    x0 = std::min(x0, bx);
    y0 = std::min(y0, by);
    x1 = std::max(x1, bx + size.x);
    y1 = std::max(y1, by + size.y);
  }
  if (ppu <= 0) return nullptr;
  _layers.clear();
  int w = 0, h = 0;
  for (size_t i = 0; i < count; ++i) {
    const engine::Sprite& s = parts[i].sprite;
    if (!s.Valid() || parts[i].color.a <= 0) continue;
    const engine::Vec2 size = s.WorldSize();
    const float bx = parts[i].offset.x - s.pivot.x * size.x, top = parts[i].offset.y + (1 - s.pivot.y) * size.y;
    engine::LookLayer layer{s, parts[i].color, static_cast<int>(std::lround((bx - x0) * ppu)),
                            static_cast<int>(std::lround((y1 - top) * ppu))};
    w = std::max(w, layer.x + static_cast<int>(std::lround(s.region.width)));
    h = std::max(h, layer.y + static_cast<int>(std::lround(s.region.height)));
    _layers.push_back(layer);
  }
  int ax = 0, ay = 0;
  if (!Place(w, h, ax, ay)) {
    // Full: start again; the looks handed out so far are asked for anew.
    Invalidate();
    if (!Place(w, h, ax, ay)) return nullptr;
  }
  ++_budgetUsed;
  if (!engine::LookComposer::Compose(_layers, w, h, _scratch)) {
    // Nothing to paint with (no render target, pixels gone): the layers it is, from now on.
    engine::Log::Warning("TileLooks", "cannot paint tile looks; popping tiles are drawn from their layers");
    _broken = true;
    return nullptr;
  }
  ++_composites;
  if (engine::Image* stored = engine::Textures::MutableImage(_texture)) stored->Blit(_scratch, ax, ay);
  engine::Textures::MarkDirty(_texture);

  engine::Sprite look;
  look.texture = _texture;
  look.region = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w), static_cast<float>(h)};
  look.pixelsPerUnit = ppu;
  // The look's top-left sits where the union's does; its pivot is the look object's origin.
  look.pivot = {-x0 * ppu / static_cast<float>(w), (static_cast<float>(h) - y1 * ppu) / static_cast<float>(h)};
  return &(_looks[key] = Placed{look}).sprite;
}

void TileLooks::NoteAnimating() {
  _lastNote = time().realtimeSinceStartup();
  if (!IsRoutineRunning(_releaser) && IsActiveAndEnabled()) _releaser = StartRoutine(ReleaseWhenIdle());
}

// Compared with the frame's start, not a clock read now: the answer is the same all frame long.
bool TileLooks::Settled() const { return time().realtimeSinceStartup() - _lastNote > static_cast<double>(SettleAfter); }

engine::Routine TileLooks::ReleaseWhenIdle() {
  for (;;) {
    co_await engine::WaitSeconds{ReleaseAfter};
    if (time().realtimeSinceStartup() - _lastNote > static_cast<double>(ReleaseAfter)) break;
  }
  Release();
}

}  // namespace game
