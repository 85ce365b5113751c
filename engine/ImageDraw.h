#pragma once
// Procedural art baked into images at start: anti-aliased rounded rectangles and rings. Tile
// bodies, panels and badges come from here, so the game ships no bitmap files for them.
#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {

class ImageDraw {
 public:
  // A filled rounded rectangle covering the whole image, white with coverage in alpha when
  // color is white; `inset` pixels of transparent margin on every side.
  static Image RoundedRect(int width, int height, float radius, Color color = Color::White(), float inset = 0);
  // Only the band between the outer rounded rectangle and one shrunk by `thickness`.
  static Image RoundedRectRing(int width, int height, float radius, float thickness, Color color = Color::White(),
                               float inset = 0);
  static Image Circle(int size, Color color = Color::White());
  // Signed distance of (px, py) to a rounded rect centred in w x h (negative inside).
  static float RoundedRectDistance(float px, float py, float w, float h, float radius);
};

}  // namespace engine
