#pragma once
// How a level's icons are dealt over its shape: the shape's positions are shuffled with the shared
// generator reseeded by the deal seed, then runs of three consecutive positions share an icon, icon k
// receiving groups[k] triples. The same shape and seed always give the same deal, which is what lets
// tools and the solver look at the very board a player was (or would be) given.
#include <cstdint>
#include <vector>

#include "game/board/PuzzleData.h"

namespace game {

class IconDeal {
 public:
  // Triples per icon: min(tripleCount, iconVariants, maxIcons) icons (at least one), an even split
  // with the remainder added one triple at a time to icons drawn from the shared generator.
  static std::vector<int32_t> GroupDivisions(int32_t tripleCount, int32_t iconVariants, int32_t maxIcons);

  // Reseeds the shared generator with seed, shuffles puzzle.tilePositions in place (unless shuffle is
  // false: a fixed board keeps its order), and returns the icon id of each position in that order.
  static std::vector<int32_t> Deal(PuzzleData& puzzle, int32_t seed, bool shuffle, int32_t maxIcons);

  // The icon of each position given the groups, in position order.
  static std::vector<int32_t> AssignIcons(size_t positions, const std::vector<int32_t>& groups);
};

}  // namespace game
