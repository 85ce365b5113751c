#pragma once
// Rarity badges, told apart by shape as well as colour: Common a circle, Rare a diamond, Epic a
// hexagon, Legendary a star. Each rarity has a fill and an outline ring centred on the fill's edge,
// so the two stack in either order.
#include "game/art/Coverage.h"
#include "game/catalogue/TileRarity.h"

namespace game {

struct BadgeLayers {
  Coverage fill, outline;
};

class RarityBadgeBaker {
 public:
  struct Style {
    int size = 60;
    float outlineWidth = 4;
  };

  static BadgeLayers Bake(TileRarity rarity, const Style& style);
  // Signed distance (pixels, negative inside) of the rarity's shape, centred in a size x size square.
  static float ShapeDistance(TileRarity rarity, float px, float py, float size);
};

}  // namespace game
