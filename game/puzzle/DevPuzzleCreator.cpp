/*
 * Builds a layered pyramid shape cell by cell.
 */
#include "game/puzzle/DevPuzzleCreator.h"

namespace game {

PuzzleData DevPuzzleCreator::CreatePyramid(int32_t width, int32_t height, int32_t depth, int32_t iconVariance) {
  PuzzleData data(width, height, depth);
  for (int32_t i = 0; i < depth; ++i) {
    // The inset grows every second layer: at width 6, layers 0 to 3 span cells 0-5, 0-4, 1-4 and
    // 1-3.
    const int32_t a = i / 2;
    const int32_t b = i % 2;
    for (int32_t x = a; x < width - a - b; ++x)
      for (int32_t y = a; y < height - a - b; ++y) data.tilePositions.push_back({x, y, i});
  }
  data.iconVarianceCount = iconVariance;
  return data;
}

}  // namespace game
