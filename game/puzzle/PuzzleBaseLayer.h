#pragma once
// A layer as the layer editor records it: its cells and the mirror rule it was drawn with.
// The builder never reads these; they are the designers' source for the smart layers.
#include <cstdint>
#include <vector>

#include "game/puzzle/LayerTile.h"
#include "game/puzzle/PuzzleLayerSymmetry.h"

namespace game {

struct PuzzleBaseLayer {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<LayerTile> tiles;
  PuzzleLayerSymmetry symmetry = PuzzleLayerSymmetry::Vertical;

  bool operator==(const PuzzleBaseLayer&) const = default;
};


}  // namespace game
