#pragma once
// One cell of a layer template, in layer coordinates 0 .. width-1, 0 .. height-1.
// Written as a two-number array [x, y] so a template reads compactly in its asset.
#include <cstdint>

namespace game {

struct LayerTile {
  int32_t x = 0;
  int32_t y = 0;

  constexpr bool operator==(const LayerTile&) const = default;
};

}  // namespace game
