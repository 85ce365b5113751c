// The deal solver against boards with known answers, against a plain exhaustive search over the
// board model, and on real level deals; every line it returns is replayed through the board model.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/board/BoardTrie.h"
#include "game/puzzle/IconDeal.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/board/PuzzleData.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"

namespace game::testing {
namespace {

using Tile = SolverBoard::Tile;

struct Deal {
  int32_t width = 1, height = 1, depth = 1;
  std::vector<Tile> tiles;
  std::vector<int32_t> hand;

  SolverBoard Board() const { return SolverBoard(width, height, depth, tiles, hand); }
  BoardTrie Trie() const {
    BoardTrie trie(width, height, depth);
    PuzzleData p(width, height, depth);
    for (const Tile& t : tiles) p.tilePositions.push_back(t.position);
    trie.CreatePuzzle(p);
    for (const Tile& t : tiles) trie.SetTileIconId(t.position, t.iconId);
    return trie;
  }
};

// Stacks of tiles on the even layers of a row: only the tile on top of a stack is free. Each stack
// is listed top first; stack i stands at x = 2i.
Deal Stacks(const std::vector<std::vector<int32_t>>& stacks, std::vector<int32_t> hand = {}) {
  Deal d;
  d.hand = std::move(hand);
  size_t tallest = 1;
  for (const auto& s : stacks) tallest = std::max(tallest, s.size());
  d.width = static_cast<int32_t>(2 * stacks.size());
  d.depth = static_cast<int32_t>(2 * tallest - 1);
  for (size_t i = 0; i < stacks.size(); ++i) {
    for (size_t k = 0; k < stacks[i].size(); ++k) {
      const auto z = static_cast<int32_t>(2 * (stacks[i].size() - 1 - k));
      d.tiles.push_back({{static_cast<int32_t>(2 * i), 0, z}, stacks[i][k]});
    }
  }
  return d;
}

// The rules, played on the board model with a hand of counts: empty board wins at once, three
// alike leave, seven unmatched lose. Empty when the taps win; else what went wrong.
std::string Replay(const Deal& deal, const std::vector<BoardPosition>& taps) {
  BoardTrie board = deal.Trie();
  std::vector<int32_t> hand(64, 0);
  int32_t held = 0;
  for (const int32_t icon : deal.hand) ++hand[static_cast<size_t>(icon)], ++held;
  if (held >= SolverBoard::HAND_LIMIT) return "the hand is full before the first tap";
  if (board.BoardEmpty()) return taps.empty() ? "" : "taps on an empty board";
  for (size_t i = 0; i < taps.size(); ++i) {
    const BoardTrieNode* node = board.GetNode(taps[i]);
    if (!node || !node->HasTile || !board.Exposed(taps[i])) return "tap " + std::to_string(i) + " is not a free tile";
    const int32_t icon = node->TileIconId;
    board.RemoveTile(taps[i]);
    if (board.BoardEmpty()) return i + 1 == taps.size() ? "" : "taps after the board is empty";
    ++hand[static_cast<size_t>(icon)];
    held = 0;
    for (int32_t& c : hand) held += (c %= 3);
    if (held >= SolverBoard::HAND_LIMIT) return "seven unmatched after tap " + std::to_string(i);
  }
  return "the board is not empty after the last tap";
}

// Every order of taps, tried on the board model, remembering the sets of taken tiles that lose.
bool ExhaustivelyWinnable(const Deal& deal) {
  BoardTrie board = deal.Trie();
  std::vector<int32_t> hand(64, 0);
  int32_t held = 0;
  for (const int32_t icon : deal.hand) ++hand[static_cast<size_t>(icon)], ++held;
  if (held >= SolverBoard::HAND_LIMIT) return false;
  if (board.BoardEmpty()) return true;
  for (int32_t& c : hand) c %= 3;
  std::unordered_set<uint32_t> lost;
  std::function<bool(uint32_t)> search = [&](uint32_t taken) {
    if (lost.count(taken)) return false;
    for (size_t i = 0; i < deal.tiles.size(); ++i) {
      const BoardPosition p = deal.tiles[i].position;
      if ((taken >> i & 1) || !board.Exposed(p)) continue;
      board.RemoveTile(p);
      if (board.BoardEmpty()) return true;
      const auto icon = static_cast<size_t>(deal.tiles[i].iconId);
      const int32_t before = hand[icon];
      hand[icon] = (before + 1) % 3;
      int32_t count = 0;
      for (const int32_t c : hand) count += c;
      const bool won = count < SolverBoard::HAND_LIMIT && search(taken | 1u << i);
      hand[icon] = before;
      board.GetNode(p)->AddTile();
      if (won) return true;
    }
    lost.insert(taken);
    return false;
  };
  return search(0);
}

struct KnownCase {
  const char* name;
  Deal deal;
  SolveAnswer answer;
};

TEST(DealSolver, BoardsWithKnownAnswers) {
  const KnownCase cases[] = {
      {"a board already empty", Stacks({}), SolveAnswer::Winnable},
      {"one free triple", Stacks({{0}, {0}, {0}}), SolveAnswer::Winnable},
      // Pairs of three icons in the hand: each tile on the stack completes one of them.
      {"a hand already holding six, each tile completing", Stacks({{0, 1, 2}}, {0, 0, 1, 1, 2, 2}),
       SolveAnswer::Winnable},
      // Every free tile is a new icon, the seventh unmatched.
      {"a hand already holding six, every free tile new", Stacks({{3, 0}, {3, 1}, {3, 2}}, {0, 0, 1, 1, 2, 2}),
       SolveAnswer::Unwinnable},
      {"a restored hand of seven", Stacks({{0}}, {0, 0, 1, 1, 2, 2, 3}), SolveAnswer::Unwinnable},
      // A saved board without its hand: the last tiles of three icons have no partners left.
      {"icons not in whole triples", Stacks({{1, 2}, {1, 3}, {1, 4}}), SolveAnswer::Winnable},
      // One stack of seven icons three times over: the second copy of every icon lies under six
      // other icons, so the seventh tap holds seven singles.
      {"partners buried under seven others",
       Stacks({{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}}), SolveAnswer::Unwinnable},
      // Completing the hand's pair of 0 with the lone tile first leaves no room for the stack
      // (p pairs, 0, then d d e e fill the hand); pairing p first, then completing with the
      // stack's 0, wins, the lone 0 going last with the stack's last two.
      {"winnable only by pairing before completing",
       Stacks({{0}, {9, 0, 3, 3, 4, 4, 3, 4, 9, 0, 0}}, {0, 0, 9}), SolveAnswer::Winnable},
  };
  DealSolver solver;
  for (const KnownCase& c : cases) {
    const SolveResult r = solver.Solve(c.deal.Board());
    EXPECT_EQ(r.answer, c.answer) << c.name;
    if (r.answer == SolveAnswer::Winnable) {
      EXPECT_EQ(Replay(c.deal, r.taps), "") << c.name;
    }
  }
}

TEST(DealSolver, TheOnlyWinningLineOfTheTightBoardStartsWithThePair) {
  const Deal deal = Stacks({{0}, {9, 0, 3, 3, 4, 4, 3, 4, 9, 0, 0}}, {0, 0, 9});
  // Taking the lone 0 first (it completes the hand's pair) loses: the solver must look past it.
  Deal afterLone = deal;
  afterLone.tiles.erase(afterLone.tiles.begin());
  afterLone.hand = {9};
  DealSolver solver;
  EXPECT_EQ(solver.Solve(afterLone.Board()).answer, SolveAnswer::Unwinnable);
  const SolveResult r = solver.Solve(deal.Board());
  ASSERT_EQ(r.answer, SolveAnswer::Winnable);
  EXPECT_EQ(r.taps.front(), (BoardPosition{2, 0, 20}));
}

TEST(DealSolver, AnExhaustedBudgetIsUnknownNotUnwinnable) {
  const Deal deal = Stacks({{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}});
  DealSolver solver;
  SolveLimits few;
  few.maxNodes = 3;
  EXPECT_EQ(solver.Solve(deal.Board(), few).answer, SolveAnswer::Unknown);
  SolveLimits stopped;
  stopped.stop = [] { return true; };
  stopped.maxNodes = UINT64_MAX;
  // The stop test is asked every few thousand states; a board this small ends before it is asked.
  EXPECT_EQ(solver.Solve(deal.Board(), stopped).answer, SolveAnswer::Unwinnable);
  // A budget spent on one board does not taint the next answer.
  EXPECT_EQ(solver.Solve(Stacks({{0}, {0}, {0}}).Board(), few).answer, SolveAnswer::Winnable);
}

TEST(DealSolver, AgreesWithExhaustiveSearchOnSmallRandomBoards) {
  std::mt19937 rng(20261223);
  DealSolver solver;
  DealSolver tiny(1);  // a table far too small for the search: entries are replaced all the time
  int winnable = 0, unwinnable = 0;
  for (int round = 0; round < 400; ++round) {
    Deal d;
    // Narrow towers: few tiles are free at a time, so hands fill and many deals are lost.
    d.width = d.height = 2;
    d.depth = 7;
    std::vector<BoardPosition> cells;
    for (int32_t z = 0; z < d.depth; ++z)
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) cells.push_back({x, y, z});
    std::shuffle(cells.begin(), cells.end(), rng);
    // Up to eight triples of up to eight icons: enough to fill a hand.
    const int triples = 3 + static_cast<int>(rng() % 6);
    const int icons = triples - static_cast<int>(rng() % 3);
    std::vector<Tile> all;
    for (int t = 0; t < triples; ++t) {
      const auto icon = static_cast<int32_t>(rng() % static_cast<unsigned>(icons));
      for (int k = 0; k < 3; ++k) all.push_back({cells[all.size()], icon});
    }
    // Some tiles start in the hand instead of on the board.
    const int inHand = static_cast<int>(rng() % 5);
    for (int k = 0; k < inHand; ++k) {
      const size_t at = rng() % all.size();
      d.hand.push_back(all[at].iconId);
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // And now and then a tile is simply missing, as on a saved board whose hand was lost.
    if (rng() % 4 == 0) all.erase(all.begin() + static_cast<std::ptrdiff_t>(rng() % all.size()));
    d.tiles = all;
    const bool expected = ExhaustivelyWinnable(d);
    for (DealSolver* s : {&solver, &tiny}) {
      const SolveResult r = s->Solve(d.Board());
      ASSERT_EQ(r.answer, expected ? SolveAnswer::Winnable : SolveAnswer::Unwinnable) << "round " << round;
      if (expected) {
        ASSERT_EQ(Replay(d, r.taps), "") << "round " << round;
      }
    }
    (expected ? winnable : unwinnable)++;
  }
  // Both answers must have been exercised for the comparison to mean anything.
  EXPECT_GT(winnable, 40) << unwinnable;
  EXPECT_GT(unwinnable, 40) << winnable;
}

TEST(DealSolver, LinesOnRealLevelDealsReplayToAnEmptyBoard) {
  const PuzzleTemplateSet templates = PuzzleTemplateSet::Load();
  const PuzzleBuilder builder(templates);
  DealSolver solver;
  int solved = 0;
  for (int32_t level = 0; level < 400; level += 37) {
    for (int32_t seed = 0; seed < 3; ++seed) {
      PuzzleData shape = builder.BuildSquarePuzzleForLevel(level, 12, 3, -1);
      const std::vector<int32_t> ids = IconDeal::Deal(shape, seed, true, 13);
      Deal d;
      d.width = shape.baseLayerWidth;
      d.height = shape.baseLayerHeight;
      d.depth = shape.maxDepth;
      for (size_t i = 0; i < ids.size(); ++i) d.tiles.push_back({shape.tilePositions[i], ids[i]});
      const SolveResult r = solver.Solve(SolverBoard::FromDeal(shape, ids));
      ASSERT_NE(r.answer, SolveAnswer::Unknown) << "level " << level << " seed " << seed;
      if (r.answer != SolveAnswer::Winnable) continue;
      ++solved;
      EXPECT_EQ(Replay(d, r.taps), "") << "level " << level << " seed " << seed;
      EXPECT_EQ(r.taps.size(), d.tiles.size());
    }
  }
  EXPECT_GT(solved, 20);
}

// Deals of level 359 that the first move order leads astray for tens of thousands of states; a
// later round, breaking ties another way, finds their lines.
TEST(DealSolver, WinnableDealsTheFirstOrderMissesAreFoundInLaterRounds) {
  const PuzzleTemplateSet templates = PuzzleTemplateSet::Load();
  const PuzzleBuilder builder(templates);
  DealSolver solver;
  for (const int32_t seed : {14, 35}) {
    PuzzleData shape = builder.BuildSquarePuzzleForLevel(359, 12, 3, -1);
    const std::vector<int32_t> ids = IconDeal::Deal(shape, seed, true, 13);
    Deal d;
    d.width = shape.baseLayerWidth;
    d.height = shape.baseLayerHeight;
    d.depth = shape.maxDepth;
    for (size_t i = 0; i < ids.size(); ++i) d.tiles.push_back({shape.tilePositions[i], ids[i]});
    SolveLimits limits;
    limits.maxNodes = 500'000;  // the first order alone does not find these lines in this many
    const SolveResult r = solver.Solve(d.Board(), limits);
    ASSERT_EQ(r.answer, SolveAnswer::Winnable) << "seed " << seed;
    EXPECT_EQ(Replay(d, r.taps), "") << "seed " << seed;
  }
}

TEST(SolverBoard, ReadsTheBoardAndHandAsTheGameHoldsThem) {
  const Deal deal = Stacks({{0, 1}, {1}}, {1, 5});
  BoardTrie trie = deal.Trie();
  const SolverBoard board = SolverBoard::FromBoard(trie, deal.hand);
  ASSERT_EQ(board.TileCount(), 3u);
  EXPECT_EQ(board.HandTotal(), 2);
  // Icon 5 lives only in the hand and still takes a slot.
  EXPECT_EQ(board.IconCount(), 3u);
  size_t free = 0;
  for (size_t i = 0; i < board.TileCount(); ++i) free += board.BlockerCount(i) == 0 ? 1u : 0u;
  EXPECT_EQ(free, 2u);
  // Out-of-board and repeated positions are left out, as the board leaves them out.
  const SolverBoard clipped(2, 2, 1, {{{0, 0, 0}, 1}, {{0, 0, 0}, 2}, {{5, 0, 0}, 1}, {{0, 0, 3}, 1}}, {});
  EXPECT_EQ(clipped.TileCount(), 1u);
}

TEST(SolverBoard, BlockersFollowTheBoardsUncoveredRule) {
  // Every cell of a full 4 x 4 x 4 board: a tile is free for the solver exactly when the board
  // says it is exposed, after any set of removals.
  std::mt19937 rng(7);
  Deal d;
  d.width = d.height = d.depth = 4;
  for (int32_t z = 0; z < 4; ++z)
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) d.tiles.push_back({{x, y, z}, 0});
  const SolverBoard board = d.Board();
  for (int round = 0; round < 50; ++round) {
    BoardTrie trie = d.Trie();
    std::vector<bool> taken(d.tiles.size(), false);
    for (size_t i = 0; i < d.tiles.size(); ++i) {
      if (rng() % 2) {
        taken[i] = true;
        trie.RemoveTile(d.tiles[i].position);
      }
    }
    for (size_t i = 0; i < d.tiles.size(); ++i) {
      int blocking = 0;
      for (size_t u = 0; u < d.tiles.size(); ++u) {
        if (taken[u]) continue;
        for (const uint16_t* c = board.CoversBegin(u); c != board.CoversEnd(u); ++c) blocking += *c == i ? 1 : 0;
      }
      ASSERT_EQ(blocking == 0, trie.Exposed(d.tiles[i].position)) << "tile " << i << " round " << round;
    }
  }
}

}  // namespace
}  // namespace game::testing
