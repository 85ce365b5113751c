// Winnable deals: off by default the deal stands as dealt; the stored setting or the run's flag
// make the builder re-deal until the solver proves the board winnable.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "game/catalogue/TileLookupSettings.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/puzzle/IconDeal.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/solver/DealSolver.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

// Level 73 dealt with seed 3 (the clock at 00:00:03) cannot be won.
constexpr int32_t LEVEL = 73;

class WinnableDealsTest : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, LEVEL);
    LevelProgressionManager::SetClockForTesting([] {
      std::tm t{};
      t.tm_sec = 3;
      return t;
    });
  }

  SolveAnswer Answer() const {
    DealSolver solver;
    return solver.Solve(SolverBoard::FromBoard(builder().Board(), HandIcons())).answer;
  }
  std::vector<BoardPosition> Cells() const {
    std::vector<BoardPosition> cells;
    for (const auto& e : builder().BoardDisplay()) cells.push_back(e.first);
    std::sort(cells.begin(), cells.end(), [](const BoardPosition& a, const BoardPosition& b) {
      return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    });
    return cells;
  }
};

// What lets the tools and the solver speak of the player's board: the level and the deal seed alone
// give the game's deal, tile for tile.
TEST_F(WinnableDealsTest, TheGameDealsWhatTheLevelAndSeedRebuild) {
  StartScene();
  const PuzzleTemplateSet templates = PuzzleTemplateSet::Load();
  const PuzzleBuilder shapes(templates);
  for (const int32_t level : {LEVEL, 5, 640}) {
    QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    builder().CreateNewPuzzle(0);
    PuzzleData dealt = shapes.BuildSquarePuzzleForLevel(level, 12, 3, -1);
    const std::vector<int32_t> ids = IconDeal::Deal(dealt, 3, true, TileLookupSettings::MaxTileVariation());
    const auto& tiles = builder().BoardDisplay();
    ASSERT_EQ(tiles.size(), ids.size()) << level;
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(tiles[i].first, dealt.tilePositions[i]) << level << " tile " << i;
      EXPECT_EQ(tiles[i].second.Data.TileIconId, ids[i]) << level << " tile " << i;
    }
  }
}

TEST_F(WinnableDealsTest, OffByDefaultTheDealStandsAsDealt) {
  StartScene();
  EXPECT_EQ(Answer(), SolveAnswer::Unwinnable);
  EXPECT_FALSE(QIVSave::KeyExists(BoardBuilder::WinnableDealsKey));
}

TEST_F(WinnableDealsTest, TheStoredSettingRedealsTheSameShapeUntilTheDealCanBeWon) {
  StartScene();
  const std::vector<BoardPosition> shape = Cells();
  BoardBuilder::SetWinnableDealsSetting(true);
  builder().CreateNewPuzzle(0);
  EXPECT_EQ(Answer(), SolveAnswer::Winnable);
  EXPECT_EQ(Cells(), shape);
  // The restored board is the re-dealt one, and the setting holds for the next start.
  RestartScene();
  EXPECT_EQ(Answer(), SolveAnswer::Winnable);
  EXPECT_TRUE(QIVSave::LoadBool(BoardBuilder::WinnableDealsKey, false));
  builder().CreateNewPuzzle(0);
  EXPECT_EQ(Answer(), SolveAnswer::Winnable);
}

TEST_F(WinnableDealsTest, TheRunFlagRedealsWithoutTouchingTheSetting) {
  StartScene();
  ASSERT_EQ(Answer(), SolveAnswer::Unwinnable);
  builder().winnableDeals = true;
  builder().CreateNewPuzzle(0);
  EXPECT_EQ(Answer(), SolveAnswer::Winnable);
  EXPECT_FALSE(QIVSave::KeyExists(BoardBuilder::WinnableDealsKey));
}

}  // namespace
}  // namespace game::testing
