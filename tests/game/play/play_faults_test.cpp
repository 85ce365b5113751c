// Presses that arrive together or while a tile is flying, and stored hands that do not fit their
// board: never a tile taken twice, never an eighth tile, never a crash or an unwinnable level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "game/display/TileDisplay.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class PressFaultTest : public HeadlessGame {
 protected:
  std::set<const TileDisplay*> HandDisplays() const {
    std::set<const TileDisplay*> out;
    for (const HandTile& t : hand().Hand()) out.insert(t.Display);
    return out;
  }
  BoardPosition FirstOf(int32_t icon, int skip = 0) const {
    for (const auto& [p, tile] : builder().BoardDisplay()) {
      if (tile.Data.TileIconId == icon && skip-- == 0) return p;
    }
    ADD_FAILURE() << "no tile of icon " << icon;
    return {};
  }
};

TEST_F(PressFaultTest, TwoPressesInOnePollOnOneTileTakeItOnce) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const engine::Vec2 at = WorldOf(FirstOf(3));
  for (int i = 0; i < 2; ++i) {
    QueueDown(at);
    QueueUp(at);
  }
  Step(6);
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{3}));
  EXPECT_EQ(builder().BoardDisplay().size(), 20u);
}

TEST_F(PressFaultTest, TwoPressesInOnePollOnTwoTilesTakeEachOnce) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const BoardPosition a = FirstOf(1), b = FirstOf(4);
  for (const BoardPosition& p : {a, b}) {
    QueueDown(WorldOf(p));
    QueueUp(WorldOf(p));
  }
  Step(6);
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(HandDisplays().size(), 2u);
  EXPECT_EQ(Find(a), nullptr);
  EXPECT_EQ(Find(b), nullptr);
  EXPECT_EQ(builder().BoardDisplay().size(), 19u);
}

TEST_F(PressFaultTest, PressesOnAFlyingTileTakeNothing) {
  StartScene(/*fastAnimations=*/false);
  BuildFlatBoard(7, 3, 7);
  const BoardPosition p = FirstOf(2);
  const engine::Vec2 start = WorldOf(p);
  const TileDisplay* flying = Find(p)->second.Display;
  Tap(start);
  ASSERT_EQ(HandIcons(), (std::vector<int32_t>{2}));
  // Still on its way: press where it was, and on the tile itself wherever no board tile lies
  // below it (a press there rightly takes the board tile).
  int onTheFlyingTile = 0;
  for (int i = 0; i < 6; ++i) {
    const engine::Vec2 now = flying->transform().position().XY();
    ASSERT_GT(std::abs(now.y - start.y) + std::abs(now.x - start.x), 1e-3f) << "the tile has started moving";
    QueueDown(start);
    QueueUp(start);
    if (!builder().GetPress(now)) {
      ++onTheFlyingTile;
      QueueDown(now);
      QueueUp(now);
    }
    Step(4, 1.0 / 240);
  }
  EXPECT_GT(onTheFlyingTile, 0);
  EXPECT_EQ(HandIcons(), (std::vector<int32_t>{2}));
  EXPECT_EQ(hand().Hand().size(), 1u);
  EXPECT_EQ(builder().BoardDisplay().size(), 20u);
}

TEST_F(PressFaultTest, NoEighthTileEvenWhenPressesArriveTogetherOrTheLostStateIsLifted) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 6; ++icon) ASSERT_TRUE(PlayIcon(icon));
  // The seventh and an eighth press in one poll.
  for (const BoardPosition& p : {FirstOf(6), FirstOf(0)}) {
    QueueDown(WorldOf(p));
    QueueUp(WorldOf(p));
  }
  Step(6);
  EXPECT_TRUE(GameLoseManager::InGameLost());
  EXPECT_EQ(hand().HandFullness(), 7);
  EXPECT_EQ(builder().BoardDisplay().size(), 14u);
  // Even if the lost state ends without the hand being freed, a full hand takes nothing more.
  play->gameLoseManager->UndoGameOverScreen();
  EXPECT_EQ(hand().ExecuteMove(FirstOf(0)).refusal, BoardInput::MoveOutcome::Refusal::HandFull);
  ASSERT_TRUE(TapIcon(0));
  Step(4);
  EXPECT_EQ(hand().HandFullness(), 7);
  EXPECT_EQ(hand().Hand().size(), 7u);
  EXPECT_EQ(builder().BoardDisplay().size(), 14u);
}

// ---- stored hands that do not fit ---------------------------------------------------------------

struct BadHand {
  const char* name;
  std::string text;  // {A} and {B} stand for the icons taken, {C} for an icon still whole on the board
};

void PrintTo(const BadHand& b, std::ostream* os) { *os << b.name; }

class BadHandTest : public HeadlessGame, public ::testing::WithParamInterface<BadHand> {};

std::string Fill(std::string text, int32_t a, int32_t b, int32_t c) {
  for (auto [tag, v] : {std::pair{"{A}", a}, std::pair{"{B}", b}, std::pair{"{C}", c}}) {
    for (size_t at; (at = text.find(tag)) != std::string::npos;) text.replace(at, 3, std::to_string(v));
  }
  return text;
}

TEST_P(BadHandTest, IsDroppedWithAnErrorAndTheHandIsRebuiltFromTheBoard) {
  QIV::Saving::QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, 4);
  StartScene();
  // Take two free tiles of different icons.
  std::vector<int32_t> taken;
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    const int32_t icon = tile.Data.TileIconId;
    if (tile.Display->Exposed() && (taken.empty() || taken[0] != icon)) {
      taken.push_back(icon);
      ASSERT_TRUE(Play(p).taken);
      if (taken.size() == 2) break;
    }
  }
  ASSERT_EQ(taken.size(), 2u);
  std::sort(taken.begin(), taken.end());
  int32_t whole = 0;
  while (whole == taken[0] || whole == taken[1]) ++whole;
  const size_t onBoard = builder().BoardDisplay().size();
  StopScene();

  QIVSave::SaveString(BoardInput::HandSaveKey, Fill(GetParam().text, taken[0], taken[1], whole));
  engine::LogCapture log;
  StartScene();
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << log.Text();
  EXPECT_EQ(builder().BoardDisplay().size(), onBoard) << "the board is kept";
  std::vector<int32_t> icons = HandIcons();
  std::sort(icons.begin(), icons.end());
  EXPECT_EQ(icons, taken);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  // The rebuilt hand is what is stored now, so the next start is clean.
  StopScene();
  engine::LogCapture again;
  StartScene();
  EXPECT_EQ(again.Count(engine::LogLevel::Error), 0) << again.Text();
  icons = HandIcons();
  std::sort(icons.begin(), icons.end());
  EXPECT_EQ(icons, taken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadHandTest,
    ::testing::Values(
        BadHand{"IconOutsideTheTable", R"([{"tileIconId":{A},"sortingOrder":0},{"tileIconId":999,"sortingOrder":250}])"},
        BadHand{"NegativeIcon", R"([{"tileIconId":-1,"sortingOrder":0}])"},
        BadHand{"EightTiles", R"([{"tileIconId":{A},"sortingOrder":0},{"tileIconId":{A},"sortingOrder":1},)"
                              R"({"tileIconId":{B},"sortingOrder":250},{"tileIconId":{B},"sortingOrder":251},)"
                              R"({"tileIconId":{C},"sortingOrder":500},{"tileIconId":{C},"sortingOrder":501},)"
                              R"({"tileIconId":{A},"sortingOrder":2},{"tileIconId":{B},"sortingOrder":252}])"},
        BadHand{"NotJson", "[{\"tileIconId\":"},
        BadHand{"NotAList", R"({"tileIconId":{A},"sortingOrder":0})"},
        BadHand{"WrongFieldType", R"([{"tileIconId":"{A}","sortingOrder":0}])"},
        // Ids of the table, but not the tiles missing from the board: the level could never be won.
        BadHand{"TilesTheBoardStillHolds", R"([{"tileIconId":{C},"sortingOrder":0}])"},
        BadHand{"Empty", "[]"}),
    [](const ::testing::TestParamInfo<BadHand>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class EmptyBoardTest : public HeadlessGame {};

// A board saved with every tile gone but no level-complete screen saved (a kill between the two
// before they were one commit, or a hand-edited save) used to leave nothing to tap.
TEST_F(EmptyBoardTest, ARestoredEmptyBoardWithoutItsLevelCompleteBuildsTheNextPuzzle) {
  QIV::Saving::QIVSave::SaveString("KM_BoardTrie",
                                   R"({"width":2,"height":1,"depth":1,"nodes":[{"HasTile":false,"TileIconId":0},)"
                                   R"({"HasTile":false,"TileIconId":0}]})");
  QIV::Saving::QIVSave::SaveInt("KM_CurrentLevel", 3);
  engine::LogCapture log;
  StartScene();
  EXPECT_GT(builder().BoardDisplay().size(), 0u) << "a new puzzle to play";
  EXPECT_FALSE(builder().Board().BoardEmpty());
  EXPECT_TRUE(log.Contains("empty")) << log.Text();
  EXPECT_EQ(QIV::Saving::QIVSave::LoadInt("KM_CurrentLevel", 0), 3) << "the level is not skipped or repeated";
}

TEST_F(EmptyBoardTest, AnEmptyBoardWithItsLevelCompleteSavedShowsThatScreen) {
  QIV::Saving::QIVSave::SaveString("KM_BoardTrie",
                                   R"({"width":1,"height":1,"depth":1,"nodes":[{"HasTile":false,"TileIconId":0}]})");
  QIV::Saving::QIVSave::SaveString("KM_MenuState",
                                   R"({"inMenu":true,"inGameWin":true,"inGameLose":false,"menuScreenEnum":2})");
  BuildScene(false);
  Step(1);
  EXPECT_TRUE(MenuManager::InGameWin());
  EXPECT_TRUE(builder().Board().BoardEmpty()) << "the level-complete screen leads on; nothing is rebuilt";
}

}  // namespace
}  // namespace game::testing
