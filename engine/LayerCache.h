#pragma once
// Decides, frame by frame, which draw items come from a cached layer and which are drawn over it.
// The layer is a picture the size of the screen holding the background and every item that has not
// changed since the last frame (the settled board, the tray); what moves or fades is drawn over it
// each frame. Only the parts of the layer whose items changed are painted again, so taking a tile
// repaints a few tiles' worth of pixels, and a frame in which nothing settles or unsettles
// repaints none.
//
// The composite equals drawing the whole list in order as long as no item in the layer lies above
// (later in the list than) a drawn-over item it overlaps; such an item is drawn over as well. Boxes
// are whole pixels with a pixel of margin, so they hold everything an item can touch.
//
// A frame in which almost everything changed right after a still one (a recolouring, a new look)
// is painted into the layer at once, changed items and all: it is likely to hold still again.
//
// An item is known by its renderer and its place among that renderer's items, and it counts as
// changed when its sorting key, texture or any vertex (position, colour, texture coordinate)
// differs. The view (camera, screen size, background colour) belongs to the layer: a palette
// change or a resize repaints it whole.
#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/FrameTable.h"

namespace engine {

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, origin top-left
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  int64_t Area() const { return Empty() ? 0 : int64_t{x1 - x0} * int64_t{y1 - y0}; }
};

// World to window pixels (origin top-left), the mapping every backend draws with.
struct PixelView {
  float kx = 1, ky = 1, ox = 0, oy = 0, height = 0;
  static PixelView Of(const Camera& camera, int pixelHeight);
  Vec2 Apply(Vec2 world) const { return {world.x * kx + ox, height - (world.y * ky + oy)}; }
};

class LayerCache {
 public:
  // Plans one frame of a sorted list drawn at pixelW x pixelH through camera.
  void Plan(const DrawList& sorted, const Camera& camera, int pixelW, int pixelH);
  // The layer's pixels are gone (its texture was made again): the next plan paints it whole.
  void Invalidate() { _valid = false; }

  // After Plan. False: too little is settled for the layer to pay; draw the whole list directly.
  bool UseLayer() const { return _useLayer; }
  // Per item of the sorted list: 1 when the layer holds it.
  const std::vector<uint8_t>& InLayer() const { return _inLayer; }
  // Regions of the layer to clear to the background and paint again with the items it holds (in
  // list order, clipped to the region), before it is composited.
  const std::vector<PixelBox>& Repaint() const { return _repaint; }
  const std::vector<PixelBox>& Boxes() const { return _boxes; }

  // Frames that repainted some of the layer, and of those the ones that repainted all of it.
  uint64_t Repaints() const { return _repaints; }
  uint64_t FullRepaints() const { return _fullRepaints; }

 private:
  struct Key {
    const void* source = nullptr;
    uint32_t nth = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Held {
    uint64_t print = 0;
    PixelBox box;
  };
  struct ViewKey {
    PixelView view;
    int width = 0, height = 0;
    Color background;
    bool operator==(const ViewKey& o) const;
  };

  void Measure(const DrawList& sorted, const PixelView& view, int pixelW, int pixelH);
  void AddRepaint(const PixelBox& box);
  void MergeRepaints();

  ViewKey _view;
  bool _valid = false;
  bool _useLayer = false;
  bool _stillBefore = false;  // the last frame changed nothing
  std::vector<Key> _keys;
  std::vector<uint64_t> _prints;
  std::vector<PixelBox> _boxes;
  std::vector<uint8_t> _inLayer;
  std::vector<PixelBox> _repaint;
  std::vector<PixelBox> _over;  // boxes of this frame's drawn-over items so far
  struct SourceHash {
    size_t operator()(const void* p) const { return reinterpret_cast<uintptr_t>(p); }
  };
  // Rebuilt every frame, so kept flat: a frame allocates nothing once the tables have grown.
  FrameTable<Key, uint64_t, KeyHash> _last;       // every item of the previous frame
  FrameTable<Key, Held, KeyHash> _held, _heldNow;  // what the layer's pixels show; this frame's
  FrameTable<const void*, uint32_t, SourceHash> _counts;
  uint64_t _repaints = 0, _fullRepaints = 0;
};

}  // namespace engine
