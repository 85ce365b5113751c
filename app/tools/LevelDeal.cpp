/*
 * Builds a level's puzzle and then deals its icons from the seed; the order matters because Deal
 * works on the finished puzzle.
 */
#include "app/tools/LevelDeal.h"

#include "game/puzzle/IconDeal.h"

namespace tilestack {

LevelDeal LevelDeal::Make(const game::PuzzleBuilder& builder, int32_t level, int32_t seed, int32_t maxVariance,
                          int32_t cyclicalVariance, int32_t maxIcons) {
  LevelDeal d;
  d.puzzle = builder.BuildSquarePuzzleForLevel(level, maxVariance, cyclicalVariance, -1);
  d.ids = game::IconDeal::Deal(d.puzzle, seed, true, maxIcons);
  return d;
}

}  // namespace tilestack
