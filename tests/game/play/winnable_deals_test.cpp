// Winnable deals: off by default the deal stands as dealt; the stored setting or the run's flag
// make the builder re-deal until the solver proves the board winnable.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "game/progression/LevelProgressionManager.h"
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
