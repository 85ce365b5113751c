// The hand and level rules without a scene: moves go in, what happened comes out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/board/PuzzleData.h"
#include "game/rules/HandRules.h"
#include "game/rules/LevelRules.h"

namespace game {
namespace {

using Keys = std::vector<std::pair<int32_t, int32_t>>;  // (icon, order key) left to right

// Plays the icons in one by one through HandRules::Add, so keys, order and Matched flags come out
// as the rules make them. The argument is the order of arrival, not the order in the hand: {0, 1,
// 0} gives a hand of 0, 0, 1.
std::vector<HandTile> HandOf(const std::vector<int32_t>& icons) {
  std::vector<HandTile> hand;
  for (int32_t icon : icons) {
    HandTile t;
    t.TileIconId = icon;
    HandRules::Add(hand, t);
  }
  return hand;
}

Keys KeysOf(const std::vector<HandTile>& hand) {
  Keys k;
  for (const HandTile& t : hand) k.emplace_back(t.TileIconId, t.SortingOrder);
  return k;
}

struct AddCase {
  const char* name;
  std::vector<int32_t> icons;
  Keys keys;
  int32_t fullness;
  bool lost;
};

class HandAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(HandAddTest, KeysTriplesAndLoss) {
  const AddCase& c = GetParam();
  const std::vector<HandTile> hand = HandOf(c.icons);
  EXPECT_EQ(KeysOf(hand), c.keys);
  EXPECT_EQ(HandRules::Fullness(hand), c.fullness);
  EXPECT_EQ(HandRules::IsLost(hand), c.lost);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandAddTest,
    ::testing::Values(
        AddCase{"SameIconGoesAfterItsGroup", {0, 1, 0}, {{0, 0}, {0, 1}, {1, 250}}, 3, false},
        AddCase{"NewIconGoesToTheRightEnd", {0, 1, 2, 1}, {{0, 0}, {1, 250}, {1, 251}, {2, 500}}, 4, false},
        AddCase{"ThirdTileMakesATriple", {0, 1, 0, 0}, {{0, 0}, {0, 1}, {0, 2}, {1, 250}}, 1, false},
        AddCase{"SevenUnmatchedLose", {0, 1, 2, 3, 4, 5, 6}, {{0, 0}, {1, 250}, {2, 500}, {3, 750}, {4, 1000},
                                                                {5, 1250}, {6, 1500}}, 7, true},
        AddCase{"SixPlusACompletingTileIsNotLost", {0, 0, 1, 1, 2, 2, 0},
                {{0, 0}, {0, 1}, {0, 2}, {1, 251}, {1, 252}, {2, 502}, {2, 503}}, 4, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HandRulesTest, AddReportsWhereTheTileWentAndItsTriple) {
  std::vector<HandTile> hand = HandOf({0, 1, 0});
  HandTile t;
  t.TileIconId = 0;
  const HandRules::AddResult r = HandRules::Add(hand, t);
  // The hand was 0, 0, 1, so the new 0 goes in at index 2 and moves the 1 to index 3. The triple's
  // indices count positions after that insertion.
  EXPECT_EQ(r.index, 2u);
  ASSERT_EQ(r.triples.size(), 1u);
  EXPECT_EQ(r.triples[0], (HandRules::Triple{0, 1, 2}));
  EXPECT_TRUE(hand[0].Matched && hand[1].Matched && hand[2].Matched);
  EXPECT_FALSE(hand[3].Matched);
  EXPECT_FALSE(r.lost);
}

TEST(HandRulesTest, MatchedTilesStillCountForKeysButNotForFullness) {
  std::vector<HandTile> hand = HandOf({0, 0, 0});  // a triple still playing out
  EXPECT_EQ(HandRules::Fullness(hand), 0);
  // The icon is still in the list, so a fourth tile of it joins the group, not the right end.
  EXPECT_EQ(HandRules::NextSortingOrder(hand, 0), 3);
  EXPECT_EQ(HandRules::NextSortingOrder(hand, 5), 252);
}

struct ContinueCase {
  const char* name;
  std::vector<int32_t> hand;
  std::vector<int32_t> pulls;
};

class ContinueTest : public ::testing::TestWithParam<ContinueCase> {};

// The 12 bounds the icon ids that may be pulled, so 20 to 23 give nothing. In the first row,
// pulling 0 and then 1 completes two triples and leaves 2, 2, 3. In the singles row six pulls
// complete 0, 1 and 2, with 3, 4, 5 and 6 still in the hand.
TEST_P(ContinueTest, PullsCompleteTheBestGroupsUntilThreeRemain) {
  EXPECT_EQ(HandRules::ContinuePulls(HandOf(GetParam().hand), 12), GetParam().pulls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContinueTest,
    ::testing::Values(ContinueCase{"PairsLowestIdFirst", {0, 0, 1, 1, 2, 2, 3}, {0, 1}},
                      ContinueCase{"SinglesNeedTwoPullsEach", {0, 1, 2, 3, 4, 5, 6}, {0, 0, 1, 1, 2, 2}},
                      ContinueCase{"ThreeOrFewerPullNothing", {4, 5, 6}, {}},
                      ContinueCase{"IconsBeyondTheTableAreNotPulled", {20, 21, 22, 23}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HandRulesTest, OptimalIconTiesGoToTheLowestIdAndAnEmptyHandHasNone) {
  EXPECT_EQ(HandRules::OptimalIconToClear(HandOf({3, 1, 3, 1}), 12), 1);
  EXPECT_EQ(HandRules::OptimalIconToClear({}, 12), -1);
}

TEST(HandRulesTest, MissingPerIconCompletesWholeTriples) {
  // Indexed by icon: a count of 4 needs 2 more to reach 6, while a count of 0 is already whole and
  // needs none.
  EXPECT_EQ(HandRules::MissingPerIcon({3, 2, 1, 0, 4}), (std::vector<int32_t>{0, 1, 2, 0, 2}));
}

// A fixed sequence, so a test can say which draws the rules make.
class ScriptedRandom : public engine::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int32_t> values) : _values(std::move(values)) {}
  // The scripted values in turn, repeating; min when there are none.
  int32_t Range(int32_t min, int32_t max) override {
    // Recorded before the pick, because the index is the number of calls so far minus one. The
    // value is returned as scripted, without being held to min and max.
    ranges.emplace_back(min, max);
    return _values.empty() ? min : _values[(ranges.size() - 1) % _values.size()];
  }
  std::vector<std::pair<int32_t, int32_t>> ranges;

 private:
  std::vector<int32_t> _values;
};

TEST(LevelRulesTest, GroupsSplitTriplesEvenlyAndDrawOnlyForTheRemainder) {
  ScriptedRandom random({2, 0, 0});
  // 11 triples over 4 icons: 2 each, the 3 left over go to the drawn groups 2, 0 and 0.
  const std::vector<int32_t> groups = LevelRules::GroupDivisions(11, 4, 12, random);
  EXPECT_EQ(groups, (std::vector<int32_t>{4, 2, 3, 2}));
  // 11 / 4 leaves 3 triples, so there are three draws, each over all four groups; that is how
  // group 0 can be drawn twice and reach 4.
  EXPECT_EQ(random.ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 4}, {0, 4}}));
  ScriptedRandom none({});
  EXPECT_EQ(LevelRules::GroupDivisions(0, 4, 12, none), (std::vector<int32_t>{0}));
}

TEST(LevelRulesTest, DealingGivesEveryIconWholeTriplesInGroupOrder) {
  EXPECT_EQ(LevelRules::DealIcons(12, {2, 1, 1}), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2}));
}

// Two layers: (0,0,0) is covered by the odd tile at (0,0,1) above it.
BoardTrie TwoLayerBoard() {
  BoardTrie board(2, 1, 2);
  PuzzleData p(2, 1, 2);
  p.tilePositions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  board.CreatePuzzle(p);
  // One icon for all three tiles, so taking the whole board makes exactly one triple.
  board.SetTileIconId({0, 0, 0}, 0);
  board.SetTileIconId({1, 0, 0}, 0);
  board.SetTileIconId({0, 0, 1}, 0);
  return board;
}

TEST(LevelRulesTest, ACoveredTileCannotBeTakenAndTheLastTakeWins) {
  BoardTrie board = TwoLayerBoard();
  std::vector<HandTile> hand;
  EXPECT_FALSE(LevelRules::Take(board, hand, {0, 0, 0}).taken);
  EXPECT_FALSE(LevelRules::Take(board, hand, {1, 1, 0}).taken) << "outside the board";
  // Takes the cover off (0,0,0), which is why the take that failed above succeeds below.
  const LevelRules::MoveResult top = LevelRules::Take(board, hand, {0, 0, 1});
  EXPECT_TRUE(top.taken);
  EXPECT_FALSE(top.won);
  EXPECT_TRUE(LevelRules::Take(board, hand, {0, 0, 0}).taken);
  const LevelRules::MoveResult last = LevelRules::Take(board, hand, {1, 0, 0});
  EXPECT_TRUE(last.taken);
  EXPECT_TRUE(last.won);
  EXPECT_EQ(last.hand.triples.size(), 1u) << "the last tile still completes its triple in the hand";
  EXPECT_FALSE(LevelRules::Take(board, hand, {1, 0, 0}).taken) << "an empty cell";
}

TEST(LevelRulesTest, AFullHandTakesNothingButAContinueStillPulls) {
  BoardTrie board = TwoLayerBoard();
  std::vector<HandTile> hand = HandOf({1, 2, 3, 4, 5, 6, 7});
  // This tile is uncovered, so the refusal comes from the seven unmatched tiles in the hand.
  EXPECT_FALSE(LevelRules::Take(board, hand, {0, 0, 1}).taken);
  EXPECT_TRUE(board.GetNode({0, 0, 1})->HasTile);
  const LevelRules::MoveResult pulled = LevelRules::Pull(board, hand, {0, 0, 0});
  EXPECT_TRUE(pulled.taken) << "a continue pulls covered tiles too";
  // Icon 0 matches nothing in the hand, so eight unmatched tiles are held, yet the pull does not
  // report a loss.
  EXPECT_FALSE(pulled.lost);
}

}  // namespace
}  // namespace game
