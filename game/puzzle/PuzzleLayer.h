#pragma once
// A "smart" layer template: its cells, and which templates of the other-parity asset may be stacked
// directly on it (by their index in that asset's smart-layer list).
#include <cstdint>
#include <vector>

#include "game/puzzle/LayerTile.h"

namespace game {

struct PuzzleLayer {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<LayerTile> tiles;
  std::vector<int32_t> alternateIndices;

  bool operator==(const PuzzleLayer&) const = default;
};


}  // namespace game
