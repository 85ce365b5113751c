#pragma once
// A region of a texture with a pivot and a pixels-per-unit scale. A sprite with borders can be
// drawn sliced (9-patch): corners keep their size, edges and centre stretch.
#include "engine/Math.h"
#include "engine/Textures.h"

namespace engine {

struct Sprite {
  TextureId texture = 0;
  Rect region;                 // pixels in the texture, origin top-left of the image
  Vec2 pivot{0.5f, 0.5f};      // 0..1 of the region, origin bottom-left
  float pixelsPerUnit = 100;
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // pixels, for slicing

  bool Valid() const { return texture != 0 && region.width > 0 && region.height > 0; }
  Vec2 WorldSize() const { return {region.width / pixelsPerUnit, region.height / pixelsPerUnit}; }
  bool HasBorder() const { return borderLeft > 0 || borderRight > 0 || borderTop > 0 || borderBottom > 0; }
};

}  // namespace engine
