#pragma once
// A hint: from the board and hand in play, a free tile whose take keeps the level winnable, found
// by the exact solver within a budget of searched states and time. When the solver proves that no
// line wins, the answer says so; when it runs out of budget, it falls back to the greedy rule's
// tile and claims nothing about winning.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/board/BoardPosition.h"
#include "game/solver/DealSolver.h"

namespace game {

class BoardTrie;

class HintSearch {
 public:
  enum class Kind { Winning, NoWinningMove, BestGuess, NothingFree };
  struct Answer {
    Kind kind = Kind::NothingFree;
    BoardPosition position;  // Winning, BestGuess: the tile to take
    uint64_t states = 0;
  };
  // The search's default budget: what keeps a hint on the largest board inside one frame.
  static constexpr uint64_t MAX_STATES = 150'000;
  static constexpr double MAX_MILLISECONDS = 12;

  HintSearch();
  ~HintSearch();

  // handIcons: the unmatched icons in the hand. maxMilliseconds <= 0: the state budget only.
  Answer Find(const BoardTrie& board, const std::vector<int32_t>& handIcons, uint64_t maxStates = MAX_STATES,
              double maxMilliseconds = MAX_MILLISECONDS);

 private:
  std::unique_ptr<DealSolver> _solver;  // its table is kept from hint to hint
};

const char* HintKindName(HintSearch::Kind kind);

}  // namespace game
