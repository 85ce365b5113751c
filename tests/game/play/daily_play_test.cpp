// The puzzle of the day on the real play scene: starting it puts the level aside, a kill in the
// middle finds the daily still in play, its win counts the day (and not the level) and puts the
// level back key for key; a replay, a lost try's retry and a reset from the settings count only
// what a first try of a later date may.
#include <gtest/gtest.h>

#include <map>

#include "engine/Clock.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/scene/DailyPlay.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/progression/PlayerRecord.h"
#include "game/progression/StreakManager.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class DailyPlayTest : public HeadlessGame {
 protected:
  // Every key the daily puts aside, as stored.
  static std::map<std::string, std::string> LevelKeys() {
    std::map<std::string, std::string> keys;
    size_t n = 0;
    const char* const* all = DailyPlay::StashedKeys(n);
    for (size_t i = 0; i < n; ++i) {
      const std::string key = all[i];
      if (!QIVSave::KeyExists(key)) continue;
      keys[key] = key == "KM_BoardTrie" || key == "KM_HandData" || key == "KM_MoveLog"
                      ? QIVSave::LoadString(key, "")
                      : std::to_string(QIVSave::LoadInt(key, -1));
    }
    return keys;
  }
  static PlayerRecordData Stored() {
    return QIVSave::LoadJsonObject<PlayerRecordData>(PlayerRecord::SAVE_KEY, PlayerRecordData{});
  }
  void StartDaily() {
    Tap(play->dailyButton->transform().position().XY());
    Step(2);
    ASSERT_TRUE(DailyPlay::InPlay());
  }
  // Plays the solver's answer for the board in play, from an empty hand.
  void SolveDaily() {
    const DailyBoard b = DailyPuzzle::Make(*builder().puzzleBuilder, DailyDate::LocalToday());
    DealSolver solver(size_t{1} << 18);
    SolveLimits limits;
    limits.maxNodes = DailyPuzzle::SEARCH_STATES;
    const SolveResult r = solver.Solve(SolverBoard::FromDeal(b.puzzle, b.ids), limits);
    ASSERT_EQ(r.answer, SolveAnswer::Winnable);
    for (const BoardPosition& p : r.taps) {
      Play(p);
      WaitForPlayOuts();
    }
    ASSERT_TRUE(builder().Board().BoardEmpty());
  }
  int32_t Today() const { return static_cast<int32_t>(DailyDate::LocalToday().DayNumber()); }
};

TEST_F(DailyPlayTest, TheDailyPutsTheLevelAsideAndItsWinPutsItBackCountingOnlyTheDay) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  ASSERT_TRUE(PlayIcon(0));
  WaitForPlayOuts();
  const std::map<std::string, std::string> level = LevelKeys();
  ASSERT_TRUE(level.count("KM_MoveLog") && level.count("KM_TileVariance") && level.count("KM_CurrentBoardMatches"));
  const int32_t currentLevel = LevelProgressionManager::CurrentLevel();
  const int32_t streak = StreakManager::AllTimeStreak();

  StartDaily();
  EXPECT_EQ(builder().levelNameText->text, "Daily " + DailyDate::LocalToday().Text());
  EXPECT_TRUE(HandIcons().empty());
  const std::string dailyBoard = QIVSave::LoadString("KM_BoardTrie", "");
  EXPECT_NE(LevelKeys(), level);

  // A kill mid-daily: the daily is still the board in play, the level still aside.
  RestartScene();
  ASSERT_TRUE(DailyPlay::InPlay());
  EXPECT_EQ(QIVSave::LoadString("KM_BoardTrie", ""), dailyBoard);

  engine::Clock::Advance(95'000);
  SolveDaily();
  // Counted in the winning move's commit, before the level comes back.
  EXPECT_EQ(Stored().dailySolved, 1);
  Settle();
  EXPECT_FALSE(DailyPlay::InPlay());
  EXPECT_EQ(LevelKeys(), level);
  EXPECT_EQ(HandIcons(), std::vector<int32_t>{0});
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), currentLevel);
  EXPECT_EQ(StreakManager::AllTimeStreak(), streak);
  EXPECT_FALSE(MenuManager::InGameWin());
  PlayerRecordData d = Stored();
  EXPECT_EQ(d.levelsWon, 0);
  EXPECT_EQ(d.dailyTried, 1);
  EXPECT_EQ(d.dailyPuzzleStreak, 1);
  EXPECT_EQ(d.dailyLastDay, Today());
  EXPECT_GE(d.dailyBestSeconds, 95);
  EXPECT_LT(d.dailyBestSeconds, 200);

  // A replay the same day, left through the settings' reset: the level and the record as they were.
  StartDaily();
  play->menuManager->OpenSettings();
  Step(2);
  play->menuManager->Button_SettingsResetLevel();
  Settle();
  EXPECT_FALSE(DailyPlay::InPlay());
  EXPECT_EQ(LevelKeys(), level);
  EXPECT_EQ(Stored(), d);

  // The next day's try, given up: a try not solved, the streak gone, the level's resets untouched.
  engine::Clock::Advance(86'400'000);
  StartDaily();
  play->menuManager->OpenSettings();
  Step(2);
  play->menuManager->Button_SettingsResetLevel();
  Settle();
  d = Stored();
  EXPECT_EQ(d.dailyTried, 2);
  EXPECT_EQ(d.dailySolved, 1);
  EXPECT_EQ(d.dailyPuzzleStreak, 0);
  EXPECT_EQ(d.bestDailyPuzzleStreak, 1);
  EXPECT_EQ(d.resets, 0);
  EXPECT_EQ(LevelKeys(), level);
}

TEST_F(DailyPlayTest, AKillBetweenTheWinAndTheLevelsReturnPutsTheLevelBackOnce) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  ASSERT_TRUE(PlayIcon(0));
  WaitForPlayOuts();
  const std::map<std::string, std::string> level = LevelKeys();
  StartDaily();
  SolveDaily();
  RestartScene();  // before the won daily's board made way
  Step(2);
  EXPECT_FALSE(DailyPlay::InPlay());
  EXPECT_EQ(LevelKeys(), level);
  EXPECT_EQ(Stored().dailySolved, 1);
  EXPECT_EQ(Stored().dailyTried, 1);
}

}  // namespace
}  // namespace game::testing
