#include "game/solver/DealSolver.h"

#include <algorithm>
#include <bit>

namespace game {
namespace {

uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Move order keys: the kind of move first, then what it uncovers.
constexpr uint64_t COMPLETES = 6ull << 32;
constexpr uint64_t PAIR_IN_REACH = 5ull << 32;
constexpr uint64_t TRIPLE_IN_REACH = 4ull << 32;
constexpr uint64_t PAIRS = 3ull << 32;
constexpr uint64_t STARTS = 2ull << 32;

}  // namespace

const char* SolveAnswerName(SolveAnswer answer) {
  switch (answer) {
    case SolveAnswer::Winnable:
      return "winnable";
    case SolveAnswer::Unwinnable:
      return "unwinnable";
    case SolveAnswer::Unknown:
      break;
  }
  return "unknown";
}

DealSolver::DealSolver(size_t tableEntries) {
  _table.assign(std::bit_ceil(std::max<size_t>(tableEntries, 1024)), 0);
}

bool DealSolver::Known(uint64_t key) {
  const uint64_t stored = key | 1;
  const size_t b = static_cast<size_t>(key >> 8) & (_table.size() / BUCKET - 1);
  const uint64_t* slot = &_table[b * BUCKET];
  for (size_t i = 0; i < BUCKET; ++i) {
    if (slot[i] == stored) return true;
  }
  return false;
}

void DealSolver::Remember(uint64_t key) {
  const size_t b = static_cast<size_t>(key >> 8) & (_table.size() / BUCKET - 1);
  uint64_t* slot = &_table[b * BUCKET];
  // The newest entry goes first and the oldest falls out: recent states are the likeliest to recur.
  for (size_t i = BUCKET - 1; i > 0; --i) slot[i] = slot[i - 1];
  slot[0] = key | 1;
}

void DealSolver::Take(uint16_t t) {
  const SolverBoard& board = *_board;
  _free[t >> 6] &= ~(uint64_t{1} << (t & 63));
  --_freeOfIcon[board.Icon(t)];
  for (const uint16_t* u = board.CoversBegin(t); u != board.CoversEnd(t); ++u) {
    if (--_blockers[*u] == 0) {
      _free[*u >> 6] |= uint64_t{1} << (*u & 63);
      ++_freeOfIcon[board.Icon(*u)];
    }
  }
  uint8_t& h = _hand[board.Icon(t)];
  if (h == 2) {
    h = 0;
    _handTotal -= 2;
  } else {
    ++h;
    ++_handTotal;
  }
  --_remaining;
  --_onBoardOfIcon[board.Icon(t)];
  _hash ^= _zobrist[t];
}

void DealSolver::Untake(uint16_t t) {
  const SolverBoard& board = *_board;
  for (const uint16_t* u = board.CoversBegin(t); u != board.CoversEnd(t); ++u) {
    if (_blockers[*u]++ == 0) {
      _free[*u >> 6] &= ~(uint64_t{1} << (*u & 63));
      --_freeOfIcon[board.Icon(*u)];
    }
  }
  _free[t >> 6] |= uint64_t{1} << (t & 63);
  ++_freeOfIcon[board.Icon(t)];
  uint8_t& h = _hand[board.Icon(t)];
  if (h == 0) {
    h = 2;
    _handTotal += 2;
  } else {
    --h;
    --_handTotal;
  }
  ++_remaining;
  ++_onBoardOfIcon[board.Icon(t)];
  _hash ^= _zobrist[t];
}

SolveResult DealSolver::Solve(const SolverBoard& board, const SolveLimits& limits) {
  SolveResult result;
  if (!board.Problem().empty()) return result;
  // A hand restored with seven unmatched tiles is a lost game.
  if (board.HandTotal() >= SolverBoard::HAND_LIMIT) {
    result.answer = SolveAnswer::Unwinnable;
    return result;
  }
  const size_t n = board.TileCount();
  if (n == 0) {
    result.answer = SolveAnswer::Winnable;
    return result;
  }

  _board = &board;
  _limits = limits;
  _stopped = _outOfTime = false;
  _nodes = _hits = 0;
  // A fresh salt per solve makes the previous solve's entries unreachable without clearing the table.
  ++_salt;
  _zobrist.resize(n);
  for (size_t i = 0; i < n; ++i) _zobrist[i] = SplitMix(_salt * 0x100000001B3ull + i);
  _hash = SplitMix(~_salt);
  _blockers.resize(n);
  _free.assign((n + 63) / 64, 0);
  _freeOfIcon.assign(board.IconCount(), 0);
  for (size_t i = 0; i < n; ++i) {
    _blockers[i] = board.BlockerCount(i);
    if (_blockers[i] == 0) {
      _free[i >> 6] |= uint64_t{1} << (i & 63);
      ++_freeOfIcon[board.Icon(i)];
    }
  }
  // The first tap matches every triple the restored hand holds, so the saved counts act mod 3.
  _hand.resize(board.IconCount());
  _handTotal = 0;
  for (size_t c = 0; c < board.IconCount(); ++c) {
    _hand[c] = static_cast<uint8_t>(board.HandCount(c) % 3);
    _handTotal += _hand[c];
  }
  _remaining = n;
  _pending = -1;
  _onBoardOfIcon.assign(board.IconCount(), 0);
  for (size_t i = 0; i < n; ++i) ++_onBoardOfIcon[board.Icon(i)];
  _moves.clear();
  _moves.reserve(n * 16);
  _path.clear();
  _path.reserve(n);

  // Rounds of growing size, each after the first trying ties in another order: a winnable deal
  // the first order leads astray is usually found in another, and the states proven lost stay in
  // the table for every later round. A round that ends within its size has searched everything.
  bool won = false;
  for (uint64_t round = 0;; ++round) {
    _order = round == 0 ? 0 : SplitMix(_salt + round);
    _roundEnd = std::min(_limits.maxNodes, _nodes + (FIRST_ROUND_STATES << std::min<uint64_t>(round, 30)));
    _stopped = false;
    won = Search();
    if (won || !_stopped || _nodes >= _limits.maxNodes || _outOfTime) break;
  }
  result.nodes = _nodes;
  result.tableHits = _hits;
  if (won) {
    result.answer = SolveAnswer::Winnable;
    result.tapTiles = _path;
    result.taps.reserve(_path.size());
    for (const uint16_t t : _path) result.taps.push_back(board.TileAt(t).position);
  } else {
    result.answer = _stopped ? SolveAnswer::Unknown : SolveAnswer::Unwinnable;
  }
  _board = nullptr;
  return result;
}

bool DealSolver::BurstFits(uint8_t h, uint16_t tiles) const {
  if ((h + tiles) % 3 != 0) return false;
  int32_t total = _handTotal;
  for (uint16_t k = 1; k <= tiles; ++k) {
    if (k == tiles && _remaining == tiles) return true;  // the last of them empties the board
    if (h == 2) {
      h = 0;
      total -= 2;
    } else {
      ++h;
      ++total;
    }
    if (total >= SolverBoard::HAND_LIMIT) return false;
  }
  return true;
}

bool DealSolver::Search() {
  ++_nodes;
  if ((_nodes & 0xFFF) == 0 && _limits.stop && _limits.stop()) _outOfTime = true;
  if (_nodes > _roundEnd || _outOfTime) {
    _stopped = true;
    return false;
  }
  const SolverBoard& board = *_board;
  // A state that owes a tile of one icon is a different state from the same tiles owing nothing.
  const int32_t owed = _pending < 0 ? -1 : board.Icon(static_cast<size_t>(_pending));
  const uint64_t stateKey = owed < 0 ? _hash : _hash ^ SplitMix(_salt * uint64_t{0x9E3779B97F4A7C15} + static_cast<uint64_t>(owed));
  if (Known(stateKey)) {
    ++_hits;
    return false;
  }
  const size_t words = _free.size();

  const size_t base = _moves.size();
  uint64_t leafIconsSeen = 0;
  bool forced = false;
  for (size_t w = 0; w < words && !forced; ++w) {
    for (uint64_t bits = _free[w]; bits; bits &= bits - 1) {
      const auto t = static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
      if (_remaining == 1) {
        // Taking the last tile empties the board: the win comes before the hand is looked at.
        _path.push_back(t);
        return true;
      }
      const uint16_t c = board.Icon(t);
      if (owed >= 0 && c != owed) continue;
      const uint8_t h = _hand[c];
      if ((h == 2 ? _handTotal - 2 : _handTotal + 1) >= SolverBoard::HAND_LIMIT) continue;
      if (_freeOfIcon[c] == _onBoardOfIcon[c] && BurstFits(h, _onBoardOfIcon[c])) {
        // Every tile of this icon left is free and they clear with the hand's: taking them all now
        // is never worse than any other line (nothing gets covered, the icon never holds a slot
        // again), so it is the only move tried here.
        _moves.resize(base);
        _moves.push_back(t);
        forced = true;
        break;
      }
      const bool leaf = board.CoversBegin(t) == board.CoversEnd(t);
      // A tile that covers nothing and does not complete a triple can wait until just before the
      // next tile of its icon is taken: nothing needs it gone, and waiting holds its slot for less
      // time. So it is taken only when another tile of its icon is free to follow at once, and the
      // next move is one of them. (Not so for a tile that covers others: two of those over one
      // tile cannot both go straight before it. And on a board whose icons do not come in whole
      // triples, a saved one, the last tile of an icon has nothing to wait for.)
      const bool waits = leaf && h < 2 && _onBoardOfIcon[c] > 1;
      if (waits && _freeOfIcon[c] < 2) continue;
      if (leaf && c < 64) {
        if (leafIconsSeen & (uint64_t{1} << c)) continue;
        leafIconsSeen |= uint64_t{1} << c;
      }
      const uint16_t others = static_cast<uint16_t>(_freeOfIcon[c] - 1);
      uint64_t key = 0;
      if (h == 2) {
        key = COMPLETES;
      } else if (h == 1) {
        key = others >= 1 ? PAIR_IN_REACH : PAIRS;
      } else {
        key = others >= 2 ? TRIPLE_IN_REACH : STARTS + (uint64_t{others} << 24);
      }
      uint64_t freed = 0;
      for (const uint16_t* u = board.CoversBegin(t); u != board.CoversEnd(t); ++u) {
        if (_blockers[*u] == 1) freed += _hand[board.Icon(*u)] > 0 ? 3u : 1u;
      }
      key += (freed << 20) + (static_cast<uint64_t>(board.TileAt(t).position.z & 0xF) << 16U);
      if (_order != 0) key = (key & ~uint64_t{0xFFFFFFFF}) | (SplitMix(_order ^ _zobrist[t]) >> 32);
      _moves.push_back((key << 16) | t);
    }
  }
  const size_t end = _moves.size();
  for (size_t i = base; i < end; ++i) {
    // The best remaining move, picked when needed: most states are left by their first move.
    const auto best = std::max_element(_moves.begin() + static_cast<std::ptrdiff_t>(i),
                                       _moves.begin() + static_cast<std::ptrdiff_t>(end));
    std::iter_swap(_moves.begin() + static_cast<std::ptrdiff_t>(i), best);
    const auto t = static_cast<uint16_t>(_moves[i] & 0xFFFF);
    const int32_t pending = _pending;
    const uint16_t c = board.Icon(t);
    _pending = board.CoversBegin(t) == board.CoversEnd(t) && _hand[c] < 2 && _onBoardOfIcon[c] > 1 ? t : -1;
    Take(t);
    _path.push_back(t);
    const bool won = Search();
    _pending = pending;
    if (won) return true;
    _path.pop_back();
    Untake(t);
    if (_stopped) break;
  }
  _moves.resize(base);
  if (!_stopped) Remember(stateKey);
  return false;
}

}  // namespace game
