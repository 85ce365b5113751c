// The keyboard's cursor on the real play scene: where an arrow takes it, that Enter moves the tile
// exactly as a tap does, that it follows a tile that leaves and gives way to the pointer, and the
// power-up keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ScreenStack.h"
#include "engine/SpriteRenderer.h"
#include "game/board/PuzzleData.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "game/play/FocusCursor.h"
#include "game/powerups/PowerUps.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/SettingsPanel.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using Dir = FocusCursor::Direction;

struct NearestCase {
  std::string name;
  Dir direction;
  std::vector<engine::Vec2> points;
  int expected;
};

class NearestTable : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestTable, PicksTheNearestPointThatWayOnScreen) {
  const NearestCase& c = GetParam();
  EXPECT_EQ(FocusCursor::Nearest({0, 0}, c.direction, c.points), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NearestTable,
    ::testing::Values(
        NearestCase{"nextInTheRow", Dir::Right, {{2, 0}, {1, 0}, {-1, 0}}, 1},
        // Half a cell over on the layer above is nearer than the next cell of this layer.
        NearestCase{"halfCellOnTheLayerAbove", Dir::Right, {{2, 0}, {0.5f, 0.5f}}, 1},
        NearestCase{"straightOnBeatsANearerDiagonal", Dir::Down, {{1, -1}, {0, -2}}, 1},
        NearestCase{"onTheLineBeatsANearerSteepOne", Dir::Right, {{0.5f, 0.7f}, {1.5f, 0}}, 1},
        NearestCase{"nearerOfTwoAhead", Dir::Right, {{0.9f, 0.2f}, {1.5f, 0}}, 0},
        NearestCase{"upIsUpOnScreen", Dir::Up, {{0, -1}, {0, 1}}, 1},
        NearestCase{"downIsDown", Dir::Down, {{0, -1}, {0, 1}}, 0},
        NearestCase{"nothingThatWay", Dir::Left, {{1, 0}, {0, 1}}, -1},
        NearestCase{"sideBySideIsNotAhead", Dir::Up, {{1, 0}, {-1, 0.0001f}}, -1},
        NearestCase{"noPoints", Dir::Down, {}, -1}),
    [](const auto& test) { return test.param.name; });

class FocusCursorTest : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    StartScene();
  }
  FocusCursor& cursor() const { return *play->focusCursor; }
  void Key(engine::Key k) {
    scene->input().PushKeyDown(k);
    Step(2);
  }
  BoardPosition Focused() const {
    const auto p = cursor().FocusedTile();
    EXPECT_TRUE(p.has_value()) << "no tile focused";
    return p.value_or(BoardPosition{-1, -1, -1});
  }
  // Arrow keys until the cursor stands on p: each time the arrow whose next tile is nearest to p,
  // as a player looking at the board would choose.
  void SteerTo(const BoardPosition& p) {
    if (!cursor().Shown()) Key(engine::Key::Right);
    for (int i = 0; i < 40 && !(Focused() == p); ++i) {
      std::vector<engine::Vec2> points;
      for (const auto& [q, tile] : builder().BoardDisplay()) {
        if (builder().Board().Exposed(q)) points.push_back(WorldOf(q));
      }
      const engine::Vec2 goal = WorldOf(p), from = WorldOf(Focused());
      engine::Key best = engine::Key::Right;
      float bestDistance = 1e9f;
      for (const auto& [key, d] : {std::pair{engine::Key::Left, Dir::Left}, std::pair{engine::Key::Right, Dir::Right},
                                   std::pair{engine::Key::Up, Dir::Up}, std::pair{engine::Key::Down, Dir::Down}}) {
        const int next = FocusCursor::Nearest(from, d, points);
        if (next < 0) continue;
        const float distance = (points[static_cast<size_t>(next)] - goal).Length();
        if (distance < bestDistance) {
          bestDistance = distance;
          best = key;
        }
      }
      Key(best);
    }
    ASSERT_EQ(Focused(), p) << "the arrows did not reach " << p.x << "," << p.y << "," << p.z;
  }
  // The target's name as --print-layout prints it ("" with none).
  std::string FocusName() const {
    std::vector<engine::LayoutItem> items;
    cursor().ReportLayout(items);
    return items.empty() ? "" : items[0].name;
  }
  bool FrameShown() const { return cursor().frame && cursor().frame->gameObject().activeInHierarchy(); }
};

TEST_F(FocusCursorTest, TheFirstKeyShowsTheCursorAtTheTopLeftAndArrowsMoveItByScreenDirection) {
  BuildFlatBoard(3, 3, 3);
  EXPECT_FALSE(cursor().Shown());
  EXPECT_FALSE(FrameShown());
  Key(engine::Key::Left);  // shows it; does not move it yet
  EXPECT_EQ(Focused(), (BoardPosition{0, 0, 0}));  // row 0 is the top row
  EXPECT_TRUE(FrameShown());
  Key(engine::Key::Right);
  EXPECT_EQ(Focused(), (BoardPosition{1, 0, 0}));
  Key(engine::Key::Down);
  EXPECT_EQ(Focused(), (BoardPosition{1, 1, 0}));
  Key(engine::Key::Left);
  Key(engine::Key::Left);  // at the edge: stays
  EXPECT_EQ(Focused(), (BoardPosition{0, 1, 0}));
}

TEST_F(FocusCursorTest, ArrowsCrossLayersToTheNearestUncoveredTile) {
  // (1,0,1) sits half a cell right and down of (1,0,0), covering (1,0),(2,0),(1,1),(2,1) below.
  PuzzleData p(4, 2, 2);
  p.iconVarianceCount = 3;
  p.tilePositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0},
                     {2, 1, 0}, {3, 1, 0}, {1, 0, 1}};
  builder().ClearBoard();
  builder().ClearHand();
  builder().BuildBoard(p, 0);
  Settle();
  Key(engine::Key::Right);
  ASSERT_EQ(Focused(), (BoardPosition{0, 0, 0}));
  Key(engine::Key::Right);
  EXPECT_EQ(Focused(), (BoardPosition{1, 0, 1}));
  Key(engine::Key::Right);  // (3,0,0) and (3,1,0) lie alike that way
  EXPECT_EQ(Focused().x, 3);
  EXPECT_EQ(Focused().z, 0);
  SteerTo({3, 0, 0});
  Key(engine::Key::Left);
  EXPECT_EQ(Focused(), (BoardPosition{1, 0, 1}));
}

TEST_F(FocusCursorTest, EnterTakesTheTileThroughTheMoveAndTheCursorFollowsToTheNearestTile) {
  BuildFlatBoard(3, 3, 3);
  SteerTo({1, 0, 0});
  const int32_t icon = Find({1, 0, 0})->second.Data.TileIconId;
  Key(engine::Key::Enter);
  EXPECT_EQ(HandIcons(), std::vector<int32_t>{icon});
  EXPECT_EQ(Find({1, 0, 0}), nullptr);
  EXPECT_EQ(hand().Moves().Size(), 1u);  // logged as a move, so undo takes it back
  // It stands on a neighbour of the cell it left.
  const BoardPosition next = Focused();
  EXPECT_EQ(std::abs(next.x - 1) + std::abs(next.y), 1) << next.x << "," << next.y;
  Key(engine::Key::Space);
  EXPECT_EQ(HandIcons().size(), 2u);
}

TEST_F(FocusCursorTest, ThePointerHidesTheCursorAndTheNextKeyBringsItBackWhereItWas) {
  BuildFlatBoard(3, 3, 3);
  SteerTo({2, 1, 0});
  Tap(WorldOf({0, 2, 0}));
  Step(2);
  EXPECT_FALSE(cursor().Shown());
  EXPECT_FALSE(FrameShown());
  Key(engine::Key::Enter);  // only shows it: nothing is taken
  EXPECT_EQ(Focused(), (BoardPosition{2, 1, 0}));
  EXPECT_EQ(HandIcons().size(), 1u);  // the tap's tile only
}

TEST_F(FocusCursorTest, AFlatLevelIsWonByKeysAlone) {
  BuildFlatBoard(3, 3, 3);
  for (int32_t icon = 0; icon < 3; ++icon) {
    for (int k = 0; k < 3; ++k) {
      BoardPosition target{-1, -1, -1};
      for (const auto& [p, tile] : builder().BoardDisplay()) {
        if (tile.Data.TileIconId == icon && builder().Board().Exposed(p)) {
          target = p;
          break;
        }
      }
      ASSERT_NE(target.x, -1);
      SteerTo(target);
      Key(engine::Key::Enter);
    }
    WaitForPlayOuts();
  }
  EXPECT_TRUE(builder().Board().BoardEmpty());
  EXPECT_TRUE(MenuManager::InGameWin());
}

TEST_F(FocusCursorTest, UnderAScreenOnlyThatScreensButtonsAreTargets) {
  BuildFlatBoard(3, 3, 3);
  Key(engine::Key::Right);
  ASSERT_TRUE(cursor().FocusedTile().has_value());
  play->pauseMenu->Pause();
  Step(2);
  Key(engine::Key::Down);
  EXPECT_FALSE(cursor().FocusedTile().has_value());
  Key(engine::Key::Enter);
  EXPECT_TRUE(HandIcons().empty());
  play->pauseMenu->Resume();
  Step(2);
  Key(engine::Key::Right);
  EXPECT_TRUE(cursor().FocusedTile().has_value());
}

TEST_F(FocusCursorTest, PowerUpKeysPressTheirButtons) {
  BuildFlatBoard(3, 3, 3);
  ASSERT_TRUE(Play({0, 0, 0}).taken);
  const int32_t undos = play->powerUps->Left(PowerUp::Undo);
  Key(engine::Key::Z);
  EXPECT_TRUE(HandIcons().empty());
  EXPECT_EQ(play->powerUps->Left(PowerUp::Undo), undos - 1);
  const int32_t shuffles = play->powerUps->Left(PowerUp::Shuffle);
  Key(engine::Key::S);
  EXPECT_EQ(play->powerUps->Left(PowerUp::Shuffle), shuffles - 1);
  const int32_t hints = play->powerUps->Left(PowerUp::Hint);
  Key(engine::Key::H);
  Settle();
  EXPECT_EQ(play->powerUps->Left(PowerUp::Hint), hints - 1);
}

TEST_F(FocusCursorTest, EscapeClosesTheScreensThatHaveAWayBackAndPausesElsewhere) {
  BuildFlatBoard(3, 3, 3);
  play->menuManager->OpenSettings();
  Settle();
  ASSERT_TRUE(play->settingsPanel->IsOpen());
  Key(engine::Key::Escape);
  Settle();
  EXPECT_FALSE(play->settingsPanel->IsOpen());
  EXPECT_FALSE(play->pauseMenu->Paused());
  play->menuManager->OpenCollection();
  Settle();
  ASSERT_TRUE(play->collectionDisplay->IsOpen());
  Key(engine::Key::Escape);
  Settle();
  EXPECT_FALSE(play->collectionDisplay->IsOpen());
  EXPECT_FALSE(play->pauseMenu->Paused());
  // Over the board there is no way back: the pause, which Enter leaves again.
  Key(engine::Key::Escape);
  EXPECT_TRUE(play->pauseMenu->Paused());
  Key(engine::Key::Enter);
  EXPECT_FALSE(play->pauseMenu->Paused());
  EXPECT_TRUE(HandIcons().empty()) << "the Enter that resumed took no tile";
}

TEST_F(FocusCursorTest, TheSettingsButtonsAreReachedByArrowsAndPressedByEnter) {
  BuildFlatBoard(3, 3, 3);
  play->menuManager->OpenSettings();
  Settle();
  Key(engine::Key::Down);  // shows the cursor on one of the panel's own buttons
  const GameButton* first = cursor().FocusedButton();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(engine::ScreenStack::Shared().OwnedByTop(first->gameObject()));
  // Down to the panel's last button, Done, which closes it (past the swatches on the way).
  for (int i = 0; i < 12 && FocusName() != "Close"; ++i) Key(engine::Key::Down);
  ASSERT_EQ(FocusName(), "Close");
  Key(engine::Key::Enter);
  Settle();
  EXPECT_FALSE(play->settingsPanel->IsOpen());
}

TEST_F(FocusCursorTest, ThePaletteSwatchesAreReachedByArrowsAndChosenByEnter) {
  BuildFlatBoard(3, 3, 3);
  play->menuManager->OpenSettings();
  Settle();
  Key(engine::Key::Down);
  for (int i = 0; i < 10 && FocusName().rfind("Swatch", 0) != 0; ++i) Key(engine::Key::Down);
  ASSERT_EQ(FocusName().rfind("Swatch", 0), 0u) << FocusName();
  for (int i = 0; i < 4 && FocusName() != "Swatch2"; ++i) Key(FocusName() < "Swatch2" ? engine::Key::Right : engine::Key::Left);
  ASSERT_EQ(FocusName(), "Swatch2");
  Key(engine::Key::Enter);
  Settle();
  EXPECT_EQ(SettingsManager::PaletteIndex(), 2);
  EXPECT_TRUE(play->settingsPanel->IsOpen());
}

TEST_F(FocusCursorTest, InTheCollectionEnterOpensAnIconsCardAndEscapeClosesTheCardThenTheScreen) {
  BuildFlatBoard(3, 3, 3);
  play->menuManager->OpenCollection();
  Settle();
  Key(engine::Key::Down);
  for (int i = 0; i < 12 && FocusName() == "CollectionCloseButton"; ++i) Key(engine::Key::Up);
  ASSERT_NE(FocusName(), "CollectionCloseButton");
  Key(engine::Key::Enter);
  Settle();
  ASSERT_GE(play->collectionDisplay->ActiveOpen(), 0) << FocusName();
  Key(engine::Key::Escape);
  Settle();
  EXPECT_LT(play->collectionDisplay->ActiveOpen(), 0);
  EXPECT_TRUE(play->collectionDisplay->IsOpen());
  Key(engine::Key::Escape);
  Settle();
  EXPECT_FALSE(play->collectionDisplay->IsOpen());
}

TEST_F(FocusCursorTest, ALostLevelIsRetriedByKeys) {
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 7; ++icon) {
    BoardPosition target{-1, -1, -1};
    for (const auto& [p, tile] : builder().BoardDisplay()) {
      if (tile.Data.TileIconId == icon) target = p;
    }
    SteerTo(target);
    Key(engine::Key::Enter);
  }
  Step(300);  // the lost prompt comes up after a moment
  const auto* top = engine::ScreenStack::Shared().Top();
  ASSERT_TRUE(top && top->name == "OutOfRoom") << HandIcons().size() << " in the hand";
  Key(engine::Key::Down);  // onto the prompt's own buttons
  for (int i = 0; i < 6 && FocusName() != "RetryButton"; ++i) Key(engine::Key::Up);
  ASSERT_EQ(FocusName(), "RetryButton");
  Key(engine::Key::Enter);
  Settle();
  EXPECT_FALSE(engine::ScreenStack::Shared().BlocksPlay());
  EXPECT_TRUE(HandIcons().empty());
  EXPECT_GT(builder().BoardDisplay().size(), 14u) << "a whole level dealt afresh";
}

}  // namespace
}  // namespace game::testing
