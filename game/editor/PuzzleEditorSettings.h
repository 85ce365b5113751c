#pragma once
// What the layer editor is drawing: the layer's size and the mirror rule every toggle follows.
#include <cstdint>

#include "game/puzzle/PuzzleLayerSymmetry.h"
#include "game/puzzle/PuzzleLayers.h"

namespace game {

struct PuzzleEditorSettings {
  static constexpr int32_t MAX_SIZE = PuzzleLayers::MAX_LAYER_SIZE;

  int32_t width = 5;
  int32_t height = 5;
  PuzzleLayerSymmetry symmetry = PuzzleLayerSymmetry::Dual;

  bool Valid() const {
    const auto symmetryValue = static_cast<int32_t>(symmetry);
    return width >= 1 && width <= MAX_SIZE && height >= 1 && height <= MAX_SIZE && symmetryValue >= 0 &&
           symmetryValue <= 3;
  }
  bool operator==(const PuzzleEditorSettings&) const = default;
};

}  // namespace game
