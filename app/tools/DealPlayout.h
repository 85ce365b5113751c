#pragma once
// Plays one deal to its end with the greedy or random bot's choices, on the solver's model of the
// board instead of the scene: the same rules (a tapped tile leaves the board, an empty board wins,
// three alike in the hand leave, seven unmatched lose), thousands of deals a second.
#include <cstdint>

#include "game/solver/SolverBoard.h"

namespace tilestack {

class DealPlayout {
 public:
  enum class Bot { Greedy, Random };
  // True when the bot empties the board. rng seeds the random bot.
  static bool Play(const game::SolverBoard& board, Bot bot, uint32_t rng);
};

}  // namespace tilestack
