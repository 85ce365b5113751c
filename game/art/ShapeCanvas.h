#pragma once
// A canvas of pixels mapped to world units around its centre (y up), filled from signed
// distances (units, negative inside) into coverage layers with a one-pixel soft edge.
//
// The distances given must not change faster than the distance itself (an exact distance, or
// min, max, abs, negation and offsets of exact ones: every shape the bakers build). Then one
// sample at a block's centre bounds the whole block, so blocks well outside a shape are left
// empty and blocks well inside are filled without sampling each pixel; the layer comes out the
// same as sampling every pixel, at a fraction of the cost for the small parts of a large canvas.
#include <functional>

#include "game/art/Coverage.h"

namespace game {

class ShapeCanvas {
 public:
  using Field = std::function<float(float, float)>;

  ShapeCanvas(float worldWidth, float worldHeight, float pixelsPerUnit);

  int Width() const { return _w; }
  int Height() const { return _h; }

  // Coverage of the shape `distance` describes; with `shade`, its value (clamped to 0..1) where
  // the shape covers anything. `everyPixel` samples every pixel (to check the block bound).
  Coverage Fill(const Field& distance, const Field& shade = nullptr, bool everyPixel = false) const;
  // A band `width` units wide centred on the shape's edge.
  Coverage Ring(const Field& distance, float width) const;

 private:
  float X(int px) const;
  float Y(int py) const;

  int _w, _h;
  float _ppu;
};

}  // namespace game
