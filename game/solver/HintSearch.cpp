#include "game/solver/HintSearch.h"

#include <chrono>

#include "game/board/BoardTrie.h"
#include "game/rules/GreedyRule.h"
#include "game/solver/SolverBoard.h"

namespace game {

HintSearch::HintSearch() : _solver(std::make_unique<DealSolver>(size_t{1} << 18)) {}
HintSearch::~HintSearch() = default;

const char* HintKindName(HintSearch::Kind kind) {
  switch (kind) {
    case HintSearch::Kind::Winning: return "winning";
    case HintSearch::Kind::NoWinningMove: return "no_winning_move";
    case HintSearch::Kind::BestGuess: return "best_guess";
    case HintSearch::Kind::NothingFree: return "nothing_free";
  }
  return "qiv_null";
}

HintSearch::Answer HintSearch::Find(const BoardTrie& board, const std::vector<int32_t>& handIcons, uint64_t maxStates,
                                    double maxMilliseconds) {
  Answer out;
  std::vector<GreedyRule::Tile> tiles;
  const auto& nodes = board.AllNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].HasTile) continue;
    const BoardPosition p = board.Index1Dto3D(static_cast<int32_t>(i));
    tiles.push_back({p, nodes[i].TileIconId, board.Exposed(p)});
  }
  const int greedy = GreedyRule::Choose(tiles, handIcons);
  if (greedy < 0) return out;
  SolveLimits limits;
  limits.maxNodes = maxStates;
  if (maxMilliseconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(maxMilliseconds);
    limits.stop = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
  }
  const SolveResult r = _solver->Solve(SolverBoard::FromBoard(board, handIcons), limits);
  out.states = r.nodes;
  if (r.answer == SolveAnswer::Winnable && !r.taps.empty()) {
    out.kind = Kind::Winning;
    out.position = r.taps.front();
  } else if (r.answer == SolveAnswer::Unwinnable) {
    out.kind = Kind::NoWinningMove;
  } else {
    out.kind = Kind::BestGuess;
    out.position = tiles[static_cast<size_t>(greedy)].position;
  }
  return out;
}

}  // namespace game
