#pragma once
// The board the game deals for a level with a given deal seed (the seed the game takes from the
// clock): the level's shape, shuffled and dealt in triples exactly as the board builder deals it.
#include <cstdint>
#include <limits>
#include <vector>

#include "game/puzzle/PuzzleBuilder.h"
#include "game/board/PuzzleData.h"
#include "game/solver/SolverBoard.h"

namespace tilestack {

struct LevelDeal {
  game::PuzzleData puzzle;    // tilePositions in dealt order
  std::vector<int32_t> ids;  // icon of each position

  // maxIcons: icons the player's table holds (a fresh player holds more than any level asks for).
  static LevelDeal Make(const game::PuzzleBuilder& builder, int32_t level, int32_t seed, int32_t maxVariance = 12,
                        int32_t cyclicalVariance = 3, int32_t maxIcons = std::numeric_limits<int32_t>::max());
  game::SolverBoard Board() const { return game::SolverBoard::FromDeal(puzzle, ids); }
};

}  // namespace tilestack
