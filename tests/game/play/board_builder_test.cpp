// The board builder in the real play scene: icon groups, the two fixed first boards, layout,
// dealing over many levels, and the start-up restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "engine/Random.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"
#include "engine/ProcessState.h"

namespace game::testing {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

// Levels count from zero, so 1 is the second board. The value is only saved here; it matters to
// the next board that is built.
void SetLevel(int32_t level) { QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level); }

// ---- icon groups ------------------------------------------------------------------------------

struct GroupCase {
  // Splits `triples` over `variants` icons when the table holds `available`. The expected number
  // of groups is the smallest of the three, `least` is the even share and `most` adds the whole
  // remainder to one icon. For 20 triples, 12 variants and 6 available: 6 groups, 20 / 6 = 3 at
  // least, and 3 + 2 = 5 at most.
  int32_t triples, variants, available;
  size_t entries;
  int32_t least, most;
};

class GroupDivisionsTest : public ::testing::TestWithParam<GroupCase> {
 protected:
  void TearDown() override { engine::ResetProcessState(); }
};

TEST_P(GroupDivisionsTest, SumsToTheTriplesWithEveryIconAtLeastTheEvenShare) {
  const GroupCase c = GetParam();
  TileLookupSettings::SetMaxTileVariation(c.available);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(static_cast<int32_t>(seed));
    const std::vector<int32_t> g = BoardBuilder::GetGroupDivisions(c.triples, c.variants);
    ASSERT_EQ(g.size(), c.entries) << "seed " << seed;
    EXPECT_EQ(std::accumulate(g.begin(), g.end(), 0), c.triples) << "seed " << seed;
    EXPECT_GE(*std::min_element(g.begin(), g.end()), c.least) << "seed " << seed;
    EXPECT_LE(*std::max_element(g.begin(), g.end()), c.most) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GroupDivisionsTest,
                         ::testing::Values(GroupCase{10, 4, 30, 4, 2, 4},    // two extras, maybe on one icon
                                           GroupCase{3, 8, 30, 3, 1, 1},     // fewer triples than icons
                                           GroupCase{7, 7, 30, 7, 1, 1},     // even split
                                           GroupCase{12, 5, 30, 5, 2, 4},    // two extras
                                           GroupCase{20, 12, 6, 6, 3, 5},    // limited by the icon table
                                           GroupCase{40, 40, 30, 30, 1, 11},  // table limit, ten extras
                                           GroupCase{1, 12, 30, 1, 1, 1}));

TEST_F(GroupDivisionsTest, ExtraTriplesLandOnRandomIconsPossiblyTheSameOne) {
  TileLookupSettings::SetMaxTileVariation(30);
  bool sameIconTwice = false, twoIcons = false;
  std::set<size_t> iconsGettingExtras;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(static_cast<int32_t>(seed));
    const std::vector<int32_t> g = BoardBuilder::GetGroupDivisions(10, 4);
    const auto threes = std::count(g.begin(), g.end(), 3);
    sameIconTwice |= std::count(g.begin(), g.end(), 4) == 1;
    twoIcons |= threes == 2;
    for (size_t i = 0; i < g.size(); ++i) {
      if (g[i] > 2) iconsGettingExtras.insert(i);
    }
  }
  EXPECT_TRUE(sameIconTwice);
  EXPECT_TRUE(twoIcons);
  EXPECT_EQ(iconsGettingExtras.size(), 4u) << "every icon can receive an extra triple";
}

// ---- boards in the scene ----------------------------------------------------------------------

class BoardBuilderTest : public HeadlessGame {};

// Keeps the display's own iteration order, which the tests compare with the order of the layout to
// tell a shuffled deal from an unshuffled one.
std::vector<BoardPosition> DisplayOrder(const BoardBuilder& b) {
  std::vector<BoardPosition> out;
  for (const auto& e : b.BoardDisplay()) out.push_back(e.first);
  return out;
}

TEST_F(BoardBuilderTest, FirstBoardUnderTutorialTagIsDealtUnshuffledAndOnlyItsTopTilesAreFree) {
  QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
  StartScene();
  const PuzzleData first = BoardBuilder::BuildLevel1();
  EXPECT_EQ(builder().Board().Width(), 6);
  EXPECT_EQ(builder().Board().Height(), 4);
  EXPECT_EQ(builder().Board().Depth(), 2);
  // Compares the order as well as the positions, so any shuffle fails here.
  EXPECT_EQ(DisplayOrder(builder()), first.tilePositions);
  std::vector<int32_t> icons;
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    icons.push_back(tile.Data.TileIconId);
    EXPECT_EQ(builder().Board().GetNode(p)->TileIconId, tile.Data.TileIconId);
    // Each top tile (icon 2) covers two bottom tiles of the other icons.
    EXPECT_EQ(tile.Display->Exposed(), p.z == 1) << p.x << "," << p.y << "," << p.z;
  }
  // Unshuffled, the nine tiles run through the icons three at a time, which gives the three
  // matches and the variance of three below.
  EXPECT_EQ(icons, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(BoardBuilder::TotalMatches(), 3);
  EXPECT_EQ(BoardBuilder::CurrentTileVariance(), 3);
}

// The first board is 6 x 4: restored, it must be fitted as that board, not as a 6 x 6 one.
TEST_F(BoardBuilderTest, ARestoredNonSquareBoardSitsWhereItWasBuilt) {
  QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
  StartScene();
  Settle();
  // Keyed by grid position, so the restored tiles may come in another order.
  std::map<std::tuple<int, int, int>, engine::Vec2> built;
  for (const auto& [p, tile] : builder().BoardDisplay()) built[{p.x, p.y, p.z}] = tile.Display->transform().position().XY();
  StopScene();
  QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
  StartScene();
  Settle();
  ASSERT_EQ(builder().BoardDisplay().size(), built.size());
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    const engine::Vec2 at = tile.Display->transform().position().XY();
    // For a position that was not on the first board, operator[] adds a default entry, and the
    // comparison is then made against that.
    const engine::Vec2 was = built[{p.x, p.y, p.z}];
    EXPECT_NEAR(at.x, was.x, 1e-4f) << p.x << "," << p.y << "," << p.z;
    EXPECT_NEAR(at.y, was.y, 1e-4f) << p.x << "," << p.y << "," << p.z;
  }
}

TEST_F(BoardBuilderTest, SecondBoardUnderTutorialTagIsTheThreeSquaresShuffled) {
  QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
  SetLevel(1);
  StartScene();
  const PuzzleData second = BoardBuilder::BuildLevel2();
  std::vector<BoardPosition> order = DisplayOrder(builder());
  // A shuffle could in principle return the original order, but with 8 matches, 24 tiles, that
  // chance is negligible.
  EXPECT_NE(order, second.tilePositions) << "the second board is shuffled like any other";
  auto key = [](const BoardPosition& p) { return std::tuple(p.z, p.y, p.x); };
  auto less = [&](const BoardPosition& a, const BoardPosition& b) { return key(a) < key(b); };
  std::vector<BoardPosition> expected = second.tilePositions;
  // Sorting both by layer, row and column removes the effect of the shuffle, so what remains is
  // whether the same positions were used.
  std::sort(order.begin(), order.end(), less);
  std::sort(expected.begin(), expected.end(), less);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(BoardBuilder::TotalMatches(), 8);
  const std::vector<int32_t> counts = BoardIconCounts();
  EXPECT_EQ(counts.size(), 3u);
  for (int32_t c : counts) EXPECT_EQ(c % 3, 0);
}

TEST_F(BoardBuilderTest, TutorialTagLowersTheVarianceOfLevelsTwoToFour) {
  struct Row {
    const char* tag;
    int32_t level, expected;
  };
  StartScene();
  // Each layout asks for 8 icons. Under the tag, levels 2 to 4 get the level plus 3, thus 5, 6 and
  // 7, and level 5 gets the full 8. Without the tag nothing is lowered.
  for (const Row& r : {Row{",tu01,", 2, 5}, Row{",tu01,", 3, 6}, Row{",tu01,", 4, 7}, Row{",tu01,", 5, 8},
                       Row{"", 0, 8}, Row{"", 2, 8}}) {
    QIVAnalytics::Shared().Data.qivTestTag = r.tag;
    SetLevel(r.level);
    PuzzleData p(6, 6, 1);
    p.iconVarianceCount = 8;
    // A full 6 x 6 layer has 36 tiles, or 12 triples, enough for each of up to 8 icons to receive
    // at least one.
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 6; ++x) p.tilePositions.push_back({x, y, 0});
    builder().ClearBoard();
    builder().BuildBoard(p, 0);
    EXPECT_EQ(BoardBuilder::CurrentTileVariance(), r.expected) << r.tag << " level " << r.level;
    EXPECT_EQ(builder().BoardDisplay().size(), 36u) << r.tag << " level " << r.level;
    EXPECT_EQ(BoardIconCounts().size(), static_cast<size_t>(r.expected)) << r.tag << " level " << r.level;
  }
}

TEST_F(BoardBuilderTest, LayoutCentresTheBoardAndOffsetsOddLayersByHalfAStep) {
  struct Row {
    float size, padding;
    engine::Vec3 holder;
    float width;
    engine::Vec3 at000, at001, at660;
  };
  StartScene();
  // The step is size plus padding. With 1 and 0.25 it is 1.25: seven columns put the centre 3
  // steps in, so the holder sits at -3.75, and the width is 7 x 1 + 6 x 0.25 = 8.5. Layer 1 shifts
  // by half a step, 0.625, and column 6 lies at 7.5. Rows run downwards, hence the negative y.
  for (const Row& r : {Row{1, 0, {-3, 3, 0}, 7, {0, 0, 0}, {0.5f, -0.5f, 0}, {6, -6, 0}},
                       Row{1, 0.25f, {-3.75f, 3.75f, 0}, 8.5f, {0, 0, 0}, {0.625f, -0.625f, 0}, {7.5f, -7.5f, 0}}}) {
    builder().tileSize = r.size;
    builder().tilePadding = r.padding;
    PuzzleData p(7, 7, 2);
    p.iconVarianceCount = 1;
    // Two opposite corners and one tile on the layer above make one triple, the smallest deal that
    // shows both the extent and the shift.
    p.tilePositions = {{0, 0, 0}, {6, 6, 0}, {0, 0, 1}};
    builder().ClearBoard();
    builder().BuildBoard(p, 0);
    auto near = [](engine::Vec3 a, engine::Vec3 b) {
      return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    const engine::Vec3 holder = builder().tileMasterHolder->localPosition;
    EXPECT_TRUE(near(holder, r.holder)) << holder.x << "," << holder.y << " padding " << r.padding;
    EXPECT_FLOAT_EQ(builder().boardFitter->WidthU(), r.width);
    EXPECT_FLOAT_EQ(builder().boardFitter->HeightU(), r.width);
    const std::map<std::tuple<int, int, int>, engine::Vec3> expected = {
        {{0, 0, 0}, r.at000}, {{0, 0, 1}, r.at001}, {{6, 6, 0}, r.at660}};
    for (const auto& [pos, tile] : builder().BoardDisplay()) {
      ASSERT_EQ(tile.Display->transform().parent(), builder().tileMasterHolder);
      // Local positions start at zero in the first corner, because the centring is done by the
      // holder alone.
      const engine::Vec3 at = tile.Display->transform().localPosition;
      EXPECT_TRUE(near(at, expected.at({pos.x, pos.y, pos.z})))
          << pos.x << "," << pos.y << "," << pos.z << " at " << at.x << "," << at.y;
    }
  }
}

TEST_F(BoardBuilderTest, EveryIconOnEveryBuiltBoardComesInWholeTriples) {
  StartScene();
  // Held by a shared pointer because the clock function keeps it and may outlive this body.
  auto tick = std::make_shared<int>(0);
  LevelProgressionManager::SetClockForTesting([tick] {
    std::tm t{};
    // Each reading moves the clock on by 37 seconds, so the levels see varied times while every
    // run sees the same sequence. Reading 100, for instance, gives 3700 seconds, which is
    // 01:01:40.
    const int v = (*tick)++ * 37;
    t.tm_hour = v / 3600 % 24;
    t.tm_min = v / 60 % 60;
    t.tm_sec = v % 60;
    return t;
  });
  for (const char* tag : {"", ",tu01,", ",pd02,"}) {
    QIVAnalytics::Shared().Data.qivTestTag = tag;
    // The tag changes after the scene has started, so the builder has to take it in again before
    // dealing.
    builder().SetTestTags();
    for (int32_t level = 0; level < 60; ++level) {
      SetLevel(level);
      builder().CreateNewPuzzle(0);
      const std::vector<int32_t> counts = BoardIconCounts();
      const int32_t tiles = static_cast<int32_t>(builder().BoardDisplay().size());
      ASSERT_GT(tiles, 0) << tag << " level " << level;
      EXPECT_EQ(BoardBuilder::TotalMatches() * 3, tiles) << tag << " level " << level;
      EXPECT_LE(counts.size(), static_cast<size_t>(TileLookupSettings::MaxTileVariation())) << tag << " " << level;
      EXPECT_LE(counts.size(), static_cast<size_t>(BoardBuilder::CurrentTileVariance())) << tag << " " << level;
      for (size_t id = 0; id < counts.size(); ++id) {
        EXPECT_EQ(counts[id] % 3, 0) << tag << " level " << level << " icon " << id << ": " << counts[id];
        // The counts are indexed by icon id, so a zero means that an id was skipped below the
        // highest one in use.
        EXPECT_GT(counts[id], 0) << "icons are dealt without gaps; " << tag << " level " << level;
      }
      int32_t onBoard = 0;
      // The grid and the display each record the tiles, and their totals must agree after every
      // deal.
      for (const auto& node : builder().Board().AllNodes()) onBoard += node.HasTile ? 1 : 0;
      EXPECT_EQ(onBoard, tiles) << tag << " level " << level;
    }
  }
}

// The defaulted comparison covers icon, exposure and art, so whole snapshots can be compared with
// ==.
struct TileState {
  int32_t icon;
  bool exposed;
  TileIcon art;
  bool operator==(const TileState&) const = default;
};

// Ordering by coordinates makes two snapshots equal whatever order their tiles were displayed in.
std::map<std::tuple<int, int, int>, TileState> Snapshot(const BoardBuilder& b) {
  std::map<std::tuple<int, int, int>, TileState> out;
  for (const auto& [p, tile] : b.BoardDisplay()) {
    out[{p.x, p.y, p.z}] = {tile.Data.TileIconId, tile.Display->Exposed(), tile.Display->CurrentIcon()};
  }
  return out;
}

// A move re-tests only the tiles the taken one could cover; on deep and wide boards, taking tiles
// from the top, the middle and the edges, every tile must still show what the board says.
TEST_F(BoardBuilderTest, EveryTileShowsItsExposureAfterEachMove) {
  for (const int32_t level : {3, 12, 40}) {
    SetLevel(level);
    RestartScene();
    for (int move = 0; move < 60 && builder().HasBoard(); ++move) {
      const auto& tiles = builder().BoardDisplay();
      // Alternate the first and the last free tile, so taps land all over the board.
      auto pick = move % 2 ? std::find_if(tiles.rbegin(), tiles.rend(), [](const auto& e) { return e.second.Display->Exposed(); }).base()
                           : std::find_if(tiles.begin(), tiles.end(), [](const auto& e) { return e.second.Display->Exposed(); });
      if (move % 2 && pick != tiles.begin()) --pick;
      if (pick == tiles.end() || !pick->second.Display->Exposed()) break;
      // By reference into the board's list, as a tap's interpreted press is.
      if (!Play(pick->first).taken) break;
      if (move % 5 == 4) WaitForPlayOuts();
      for (const auto& [p, tile] : builder().BoardDisplay())
        ASSERT_EQ(tile.Display->Exposed(), builder().Board().Exposed(p)) << "level " << level << " move " << move;
    }
  }
}

TEST_F(BoardBuilderTest, RestoreShowsTheSameTilesIconsAndExposuresAndTheSavedMatchCount) {
  SetLevel(7);
  StartScene();
  const int32_t matches = BoardBuilder::TotalMatches();
  // Take three free tiles so the restored board differs from a fresh one and its count from
  // tiles / 3.
  for (int i = 0; i < 3; ++i) {
    const auto& tiles = builder().BoardDisplay();
    auto free = std::find_if(tiles.begin(), tiles.end(), [](const auto& e) { return e.second.Display->Exposed(); });
    ASSERT_NE(free, tiles.end());
    ASSERT_TRUE(Play(free->first).taken);
  }
  Settle();
  const auto before = Snapshot(builder());
  ASSERT_EQ(static_cast<int32_t>(before.size()), matches * 3 - 3);

  RestartScene();
  EXPECT_EQ(Snapshot(builder()), before);
  EXPECT_EQ(BoardBuilder::TotalMatches(), matches);
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    EXPECT_EQ(tile.Display->Exposed(), builder().Board().Exposed(p));
    EXPECT_EQ(tile.Display->transform().parent(), builder().tileMasterHolder);
  }
}

}  // namespace
}  // namespace game::testing
