#pragma once
// The tile body's three layers, one canvas each so the display stacks them on one object:
//   fill     the tile's face, a rounded square, faintly darker towards its bottom
//   side     the face extruded downwards by `depth`: seen only as the lip below the face
//   outline  a rim around face and lip together plus the seam where the face meets the lip
// The face is `face` pixels square; the pivot puts the face's centre at the object's origin.
#include "engine/Math.h"
#include "game/art/Coverage.h"

namespace game {

struct TileBodyLayers {
  Coverage outline, fill, side;
  engine::Vec2 pivot;  // 0..1 from the bottom-left, shared by the three layers
};

class TileBodyBaker {
 public:
  struct Style {
    int face = 144;
    float radius = 25;
    float outlineWidth = 5;
    float seamWidth = 3;
    int depth = 16;
    int padding = 2;
  };

  static TileBodyLayers Bake(const Style& style);
};

}  // namespace game
