// The hand in the real play scene, driven by presses at screen points: order keys, triples, the
// seventh tile, the continue effect, the win on the last tile, and presses that must do nothing.
#include <gtest/gtest.h>

#include <set>

#include "game/capsules/GachaOpenManager.h"
#include "engine/SpriteRenderer.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;
using Keys = std::vector<std::pair<int32_t, int32_t>>;

class HandTest : public HeadlessGame {
 protected:
  // A failed ASSERT leaves only this helper: the icons after it are not tapped, but the calling
  // test carries on.
  void TapIcons(const std::vector<int32_t>& icons) {
    for (int32_t icon : icons) ASSERT_TRUE(TapIcon(icon)) << "no free tile of icon " << icon;
  }
};

// One row of the order table. In the first row the taps 0, 1, 0 give icon 0 key 0, icon 1 key 250,
// and the second 0 key 1, which puts it left of icon 1 although it was tapped later.
struct OrderCase {
  std::vector<int32_t> taps;
  Keys keys;  // (icon, order key) left to right right after the last tap
};

class HandOrderTest : public HandTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HandOrderTest, TilesGoNextToTheirIconAndNewIconsToTheRightEnd) {
  StartScene();
  // Seven icons with three tiles each, 21 tiles in all, so any icon in the table can be tapped up
  // to three times.
  BuildFlatBoard(7, 3, 7);
  TapIcons(GetParam().taps);
  EXPECT_EQ(HandKeys(), GetParam().keys);
  // The keys above are final as soon as the tap lands, but positions are animated, so the tiles
  // must come to rest before their slots are measured.
  Settle();
  // Slots left to right from the first slot; the leftmost tile is drawn on top.
  const engine::Vec3 first = hand().initialPosition->localPosition;
  const auto& tiles = hand().Hand();
  for (size_t i = 0; i < tiles.size(); ++i) {
    // Tiles of a triple are not measured, yet i still counts the slots they hold, so tiles to
    // their right are expected further along.
    if (tiles[i].Matched) continue;
    EXPECT_EQ(tiles[i].Display->transform().parent(), hand().handHolder);
    EXPECT_NEAR(tiles[i].Display->transform().localPosition.x,
                first.x + static_cast<float>(i) * hand().xOffsetPerTile, 1e-3f) << "slot " << i;
    // The order falls by one per slot, from 25 in the first slot to 19 in the seventh.
    EXPECT_EQ(tiles[i].Display->SortingOrder(), 25 - static_cast<int32_t>(i)) << "slot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandOrderTest,
    ::testing::Values(OrderCase{{0, 1, 0}, {{0, 0}, {0, 1}, {1, 250}}},
                      OrderCase{{0, 1, 2, 1}, {{0, 0}, {1, 250}, {1, 251}, {2, 500}}},
                      OrderCase{{0, 1, 2, 0, 3}, {{0, 0}, {0, 1}, {1, 250}, {2, 500}, {3, 750}}},
                      OrderCase{{2, 0, 2}, {{2, 0}, {2, 1}, {0, 250}}},
                      // The third tile gets key 2 and the triple keeps its slots while it plays out.
                      OrderCase{{0, 1, 0, 0}, {{0, 0}, {0, 1}, {0, 2}, {1, 250}}}));

TEST_F(HandTest, ThirdTileOfAnIconPlaysOutTheTripleAndSavesOnlyTheRest) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  TapIcons({0, 1, 0});
  // Taken with three tiles already in the hand. The fourth tap moves a tile that has its display
  // already, so the later difference of 3 comes from the triple alone.
  const size_t pooled = play->pool->Available();
  TapIcons({0});
  ASSERT_EQ(hand().Hand().size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(hand().Hand()[i].Matched) << i;
  // Fullness leaves out matched tiles: four are in the hand, three of them matched, so it is 1.
  EXPECT_EQ(hand().HandFullness(), 1);
  EXPECT_EQ(QIVSave::LoadString(BoardInput::HandSaveKey, ""), R"([{"tileIconId":1,"sortingOrder":250}])");
  WaitForPlayOuts();
  Settle();
  // The survivor keeps key 250 even though it now stands in the first slot; keys are not
  // renumbered when a triple leaves.
  EXPECT_EQ(HandKeys(), (Keys{{1, 250}}));
  EXPECT_EQ(play->pool->Available(), pooled + 3) << "the triple's displays go back to the pool";
  EXPECT_NEAR(hand().Hand()[0].Display->transform().localPosition.x, hand().initialPosition->localPosition.x, 1e-3f)
      << "the remaining tile moves to the first slot";
}

TEST_F(HandTest, OneMatchCheckFindsSeveralTriples) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const size_t pooled = play->pool->Available();
  // Three tiles each of icons 0 and 1 and a single 2, interleaved and put in the hand without
  // touching the board, so one check has two triples to find.
  for (int32_t id : {0, 1, 0, 1, 2, 0, 1}) hand().InitializeToHand({id, 0});
  bool found = false;
  hand().CheckForMatches(found);
  EXPECT_TRUE(found);
  // HandIcons already omits both triples here, while their two remove routines are still running.
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2}));
  EXPECT_EQ(hand().ActiveRemoveRoutines(), 2);
  WaitForPlayOuts();
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2}));
  EXPECT_EQ(hand().Hand().size(), 1u);
  // Seven displays left the pool for the hand and the six of the two triples came back, so one is
  // still out.
  EXPECT_EQ(play->pool->Available(), pooled - 1);
}

struct LoseCase {
  std::vector<int32_t> taps;
  bool lost;
  int32_t unmatched;
};

class SeventhTileTest : public HandTest, public ::testing::WithParamInterface<LoseCase> {};

TEST_P(SeventhTileTest, SevenUnmatchedTilesLose) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  TapIcons(GetParam().taps);
  // In the second row the seventh tile completes the triple of icon 0, so 7 - 3 = 4 tiles count
  // and the game is not lost.
  EXPECT_EQ(hand().HandFullness(), GetParam().unmatched);
  EXPECT_EQ(GameLoseManager::InGameLost(), GetParam().lost);
  EXPECT_EQ(play->gameLoseManager->gameOverPromptUI->activeSelf(), GetParam().lost);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cGameLose"), GetParam().lost ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SeventhTileTest,
                         ::testing::Values(LoseCase{{0, 1, 2, 3, 4, 5, 6}, true, 7},
                                           LoseCase{{0, 0, 1, 2, 3, 4, 0}, false, 4},  // six + a completing tile
                                           LoseCase{{0, 1, 2, 3, 4, 5}, false, 6}));

TEST_F(HandTest, ContinuePullsTheLowestTiedIconsUntilTheHandIsNearlyEmpty) {
  StartScene();
  BuildFlatBoard(4, 3, 4);
  TapIcons({0, 0, 1, 1, 2, 2, 3});
  ASSERT_TRUE(GameLoseManager::InGameLost());
  // The hand holds pairs of 0, 1 and 2 and a single 3. Pulling the missing 0 and then the missing
  // 1 from the board shrinks it from 7 to 5 to 3 tiles, where it stops; the tie between the pairs
  // goes to the lower icon.
  hand().FreeUpHandCheat();
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2, 2, 3}));
  EXPECT_EQ(BoardIconCounts(), (std::vector<int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cContinuePlaying"), 1);
  WaitForPlayOuts();
  Step(2);
  EXPECT_FALSE(GameLoseManager::InGameLost()) << "play continues once the triples have played out";
  EXPECT_FALSE(play->gameLoseManager->gameOverPromptUI->activeSelf());
  ASSERT_TRUE(TapIcon(3));
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2, 2, 3, 3}));
}

TEST_F(HandTest, LastBoardTileWinsAndStillCompletesItsTriple) {
  StartScene();
  BuildFlatBoard(3, 1, 1);
  TapIcons({0, 0});
  const auto& last = builder().BoardDisplay().front();
  // Copied out before the press, because taking the tile removes the board entry that `last`
  // refers to.
  const engine::Vec2 at = last.second.Display->transform().position().XY();
  QueueDown(at);
  Step(1);
  // The release is only queued and no frame follows it, so the checks below see the state right
  // after the press: the win is already set and the matched triple is still in the hand.
  QueueUp(at);
  EXPECT_TRUE(MenuManager::InGameWin());
  // The level is counted at the win itself, before the button is pressed.
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 1);
  ASSERT_EQ(hand().Hand().size(), 3u);
  for (const HandTile& t : hand().Hand()) EXPECT_TRUE(t.Matched);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  Settle();
  EXPECT_TRUE(MenuManager::InGameWin()) << "the level-complete screen waits for its button";
  PressNextLevel();
  EXPECT_FALSE(MenuManager::InMenu()) << "its button starts the next level";
  // More than the three tiles of the board just won, which shows that a new one was built.
  EXPECT_GT(builder().BoardDisplay().size(), 3u);
  EXPECT_TRUE(hand().Hand().empty());
}

TEST_F(HandTest, PressOnACoveredTileDoesNothingUntilItIsUncovered) {
  // Set before the scene starts, since the checks below rely on its opening board: nine tiles,
  // with (0,0,1) lying over (0,0,0).
  QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
  StartScene();
  // A point of (0,0,0) that the top tile (0,0,1) does not overlap.
  engine::Vec3 local = builder().LayoutPosition({0, 0, 0});
  const engine::Vec2 point = builder().tileMasterHolder->TransformPoint({local.x - 0.3f, local.y + 0.3f});
  Tap(point);
  EXPECT_TRUE(hand().Hand().empty());
  EXPECT_EQ(builder().BoardDisplay().size(), 9u);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cTappedFst"), 1) << "sent on the first press, hit or not";
  ASSERT_TRUE(TapTile({0, 0, 1}));
  ASSERT_EQ(HandIcons(), (std::vector<int32_t>{2}));
  Tap(point);
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2, 0})) << "a new icon goes to the right end";
  EXPECT_EQ(Find({0, 0, 0}), nullptr);
}

enum class Blocker { Menu, CapsuleOpening, Lost };

class BlockedPlayTest : public HandTest, public ::testing::WithParamInterface<Blocker> {
 protected:
  void Block(bool on) {
    switch (GetParam()) {
      case Blocker::Menu:
        MenuManager::SetInMenu(on, on ? MenuScreen::Settings : MenuScreen::None);
        break;
      case Blocker::CapsuleOpening:
        GachaOpenManager::SetInGachaOpen(on);
        break;
      case Blocker::Lost:
        if (on) {
          play->gameLoseManager->SetGameOver();
        } else {
          play->gameLoseManager->UndoGameOverScreen();
        }
        break;
    }
  }
};

TEST_P(BlockedPlayTest, NoPressAndNoPlayTimeWhileBlocked) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const int32_t before = BoardInput::GameTime();
  Block(true);
  // True means only that a free tile was found and pressed; the empty hand below shows that the
  // press was ignored.
  ASSERT_TRUE(TapIcon(0));
  Step(240);
  EXPECT_TRUE(hand().Hand().empty());
  EXPECT_EQ(builder().BoardDisplay().size(), 21u);
  EXPECT_EQ(BoardInput::GameTime(), before);
  Block(false);
  // The same tap once the block is lifted, so the earlier refusal came from the block and not from
  // the tile.
  ASSERT_TRUE(TapIcon(0));
  Step(240);
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{0}));
  EXPECT_GE(BoardInput::GameTime(), before + 3);
  EXPECT_EQ(QIVSave::LoadInt("KM_cGameTime", 0), BoardInput::GameTime()) << "saved at once";
}

INSTANTIATE_TEST_SUITE_P(Table, BlockedPlayTest,
                         ::testing::Values(Blocker::Menu, Blocker::CapsuleOpening, Blocker::Lost));

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class HandDrawOrderTest : public HeadlessGame {};

// (layer, order) of a display's lowest and highest sprite: what the renderer sorts by.
std::pair<int, int> Lowest(const TileDisplay& d) { return {d.tileSideSr->sortingLayer, d.tileSideSr->sortingOrder}; }
std::pair<int, int> Highest(const TileDisplay& d) { return {d.iconFillSr->sortingLayer, d.iconFillSr->sortingOrder}; }

// Slots 5 and 6 used to get orders at or below an uncovered board tile's, so a tile flying there
// could be drawn under the board it crossed.
TEST_F(HandDrawOrderTest, EveryHandSlotDrawsAboveEveryBoardTile) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 6; ++icon) ASSERT_TRUE(TapIcon(icon));
  // The seventh is still flying when it is checked: mid-flight counts too.
  ASSERT_TRUE(TapIcon(6));
  std::pair<int, int> boardTop{INT32_MIN, INT32_MIN};
  // Pairs compare by layer first and by order only within the same layer, so (2, 0) counts as
  // above (1, 99).
  for (const auto& [p, tile] : builder().BoardDisplay()) boardTop = std::max(boardTop, Highest(*tile.Display));
  ASSERT_EQ(hand().Hand().size(), 7u);
  // The lowest sprite of a hand tile must beat the highest one on the board; comparing like with
  // like could miss a tile that is only partly covered.
  for (const HandTile& t : hand().Hand()) EXPECT_GT(Lowest(*t.Display), boardTop) << "slot of icon " << t.TileIconId;
}

}  // namespace
}  // namespace game::testing
