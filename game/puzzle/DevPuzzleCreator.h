#pragma once
// Developer shapes outside the template system.
#include <cstdint>

#include "game/board/PuzzleData.h"

namespace game {

class DevPuzzleCreator {
 public:
  // Each layer one cell narrower than the one below; with the half-cell shift of odd layers the
  // result is a centred pyramid.
  static PuzzleData CreatePyramid(int32_t width, int32_t height, int32_t depth, int32_t iconVariance);
};

}  // namespace game
