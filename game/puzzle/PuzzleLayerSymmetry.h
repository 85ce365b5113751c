#pragma once
// The mirror rule a base layer was drawn with: Vertical mirrors rows (y -> height-1-y), Horizontal
// mirrors columns (x -> width-1-x), Radial does both at once (a half turn), Dual applies all three.
#include <cstdint>

namespace game {

enum class PuzzleLayerSymmetry : int32_t { Vertical = 0, Horizontal = 1, Radial = 2, Dual = 3 };

}  // namespace game
