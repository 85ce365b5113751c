#pragma once
// An exact solver for a dealt board: can the board be emptied from here, tapping only free tiles,
// without ever holding seven unmatched tiles? Continues are not moves.
//
// The hand is a function of the tiles taken (per icon, saved count + taken, mod 3), so a state is
// the set of taken tiles. The search is depth-first over that set with a transposition table of
// states proven lost, keyed by a Zobrist hash of the set. Moves are tried in the order a strong
// player would: finish a triple, then add to a pair, then start an icon, the tiles that uncover the
// most first. Two free tiles of one icon that cover nothing are interchangeable, so only one of them
// is tried; such a tile is only taken straight before another of its icon; and when every tile left
// of an icon is free and they clear with the hand's, taking them is the only move tried.
//
// The search runs in rounds of growing size; each round after the first breaks ties between moves of
// one kind in another order, keeping the states already proven lost.
//
// Everything the search touches is allocated before it starts: the table once per solver (a fixed
// number of entries, replaced when full), the per-solve arrays once per solve.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/board/BoardPosition.h"
#include "game/solver/SolverBoard.h"

namespace game {

enum class SolveAnswer { Winnable, Unwinnable, Unknown };

const char* SolveAnswerName(SolveAnswer answer);

struct SolveLimits {
  // Searched states before the answer is Unknown.
  uint64_t maxNodes = 20'000'000;
  // Asked every few thousand states; true ends the search with Unknown (a time budget, say).
  std::function<bool()> stop;
};

struct SolveResult {
  SolveAnswer answer = SolveAnswer::Unknown;
  // Winnable: the tiles to tap, in order, as board positions and as tile numbers of the board.
  std::vector<BoardPosition> taps;
  std::vector<uint16_t> tapTiles;
  uint64_t nodes = 0;
  uint64_t tableHits = 0;
};

class DealSolver {
 public:
  // Entries of the table of lost states (rounded up to a power of two, at least 1024); 8 bytes each.
  static constexpr size_t DEFAULT_TABLE_ENTRIES = size_t{1} << 20;

  explicit DealSolver(size_t tableEntries = DEFAULT_TABLE_ENTRIES);

  SolveResult Solve(const SolverBoard& board, const SolveLimits& limits = {});

  size_t TableBytes() const { return _table.size() * sizeof(uint64_t); }

 private:
  static constexpr size_t BUCKET = 4;
  static constexpr uint64_t FIRST_ROUND_STATES = 20'000;

  bool Search();
  // Whether taking all `tiles` remaining tiles of an icon (h of it in the hand) one after another
  // clears it from the hand without ever holding seven.
  bool BurstFits(uint8_t h, uint16_t tiles) const;
  bool Known(uint64_t key);
  void Remember(uint64_t key);
  void Take(uint16_t t);
  void Untake(uint16_t t);

  std::vector<uint64_t> _table;
  uint64_t _salt = 0;

  // Per solve.
  const SolverBoard* _board = nullptr;
  SolveLimits _limits;
  bool _stopped = false;    // the round (or the whole search) ended early
  bool _outOfTime = false;  // the caller's stop test said so
  uint64_t _roundEnd = 0;   // states at which the round ends
  uint64_t _order = 0;      // how ties are broken this round (0: by what a move uncovers)
  uint64_t _nodes = 0, _hits = 0;
  std::vector<uint64_t> _zobrist;
  std::vector<uint16_t> _blockers;
  std::vector<uint8_t> _hand;
  std::vector<uint16_t> _freeOfIcon;     // free tiles per icon
  std::vector<uint16_t> _onBoardOfIcon;  // tiles per icon still on the board
  std::vector<uint64_t> _moves;  // a stack of move lists, one per depth
  std::vector<uint16_t> _path;
  int32_t _handTotal = 0;
  // The last tile taken when it covers nothing and did not complete a triple: the next move is a
  // tile of its icon; -1 when any move may follow.
  int32_t _pending = -1;
  size_t _remaining = 0;
  uint64_t _hash = 0;
  std::vector<uint64_t> _free;  // bit set of free, untaken tiles
};

}  // namespace game
