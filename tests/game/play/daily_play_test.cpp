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
#include "game/menus/StatisticsDisplay.h"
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
  void WinOneTriple() {
    BuildFlatBoard(3, 1, 1);
    ASSERT_TRUE(PlayIcon(0) && PlayIcon(0) && PlayIcon(0));
    ASSERT_TRUE(MenuManager::InGameWin());
    Settle();
    play->menuManager->LoadNewLevel();
    Settle();
  }
  void LoseAndRetry() {
    BuildFlatBoard(7, 3, 7);
    for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
    ASSERT_TRUE(GameLoseManager::InGameLost());
    play->gameLoseManager->PressRetry();
    Settle();
  }
  void ResetFromSettings() {
    play->menuManager->OpenSettings();
    Step(2);
    play->menuManager->Button_SettingsResetLevel();
    Settle();
  }
  void SolveTodaysDaily(int64_t seconds) {
    StartDaily();
    engine::Clock::Advance(seconds * 1000);
    SolveDaily();
    Settle();
    ASSERT_FALSE(DailyPlay::InPlay());
  }
  // What the statistics screen shows in the row of that label, opened from the top bar.
  std::map<std::string, std::string> Screen() {
    Tap(play->statisticsButton->transform().position().XY());
    Step(2);
    EXPECT_TRUE(play->statisticsDisplay->IsOpen());
    std::map<std::string, std::string> shown;
    for (size_t i = 0; i < play->statisticsDisplay->labels.size(); ++i) {
      shown[play->statisticsDisplay->labels[i]->text] = play->statisticsDisplay->values[i]->text;
    }
    play->statisticsDisplay->Close();
    Step(2);
    return shown;
  }
  // The rows a replay leaves alone.
  static std::map<std::string, std::string> Record(std::map<std::string, std::string> shown) {
    shown.erase("Matches made");
    shown.erase("Time played");
    return shown;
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

// Three days of play, each figure read off the statistics screen: level wins, a loss and its
// retry, a reset, and the daily solved, given up, replayed, and solved again after a missed day.
TEST_F(DailyPlayTest, TheStatisticsScreenAddsUpThreeDaysOfLevelsAndDailies) {
  StartScene();
  // Day one: two wins, a loss retried, the daily solved in about a minute and a half.
  WinOneTriple();
  WinOneTriple();
  LoseAndRetry();
  SolveTodaysDaily(95);
  std::map<std::string, std::string> shown = Screen();
  EXPECT_EQ(shown["Levels played"], "<b>3</b>");
  EXPECT_EQ(shown["Won"], "<b>2</b>");
  EXPECT_EQ(shown["Lost"], "<b>1</b>");
  EXPECT_EQ(shown["Win rate"], "<b>66%</b>");
  EXPECT_EQ(shown["All time"], "<b>0  (best 2)</b>");
  EXPECT_EQ(shown["Daily puzzle streak"], "<b>1  (best 1)</b>");
  EXPECT_EQ(shown["Daily puzzles solved"], "<b>1 of 1</b>");
  const int32_t firstTime = Stored().dailyBestSeconds;
  EXPECT_GE(firstTime, 95);
  EXPECT_EQ(shown["Best daily time"], "<b>" + StatisticsDisplay::Duration(firstTime) + "</b>");
  EXPECT_EQ(shown["Today's daily"], "<b>solved</b>");
  // A replay the same day, solved faster, counts nothing (but its matches and its time in play).
  SolveTodaysDaily(10);
  EXPECT_EQ(Record(Screen()), Record(shown));

  // Day two: the daily given up from the settings, a level reset, a level won.
  engine::Clock::Advance(86'400'000);
  EXPECT_EQ(Screen()["Today's daily"], "<b>not tried</b>");
  StartDaily();
  ResetFromSettings();
  ResetFromSettings();
  WinOneTriple();
  shown = Screen();
  EXPECT_EQ(shown["Levels played"], "<b>5</b>");
  EXPECT_EQ(shown["Won"], "<b>3</b>");
  EXPECT_EQ(shown["Win rate"], "<b>60%</b>");
  EXPECT_EQ(shown["All time"], "<b>1  (best 2)</b>");
  EXPECT_EQ(shown["Daily puzzle streak"], "<b>0  (best 1)</b>");
  EXPECT_EQ(shown["Daily puzzles solved"], "<b>1 of 2</b>");
  EXPECT_EQ(shown["Today's daily"], "<b>not solved</b>");

  // Day four (the third skipped), and the clock set back a day: one first try only.
  engine::Clock::Advance(2 * 86'400'000);
  SolveTodaysDaily(30);
  engine::Clock::Advance(-86'400'000);
  SolveTodaysDaily(20);
  engine::Clock::Advance(86'400'000);
  shown = Screen();
  EXPECT_EQ(shown["Daily puzzle streak"], "<b>1  (best 1)</b>");
  EXPECT_EQ(shown["Daily puzzles solved"], "<b>2 of 3</b>");
  EXPECT_GE(Stored().dailyBestSeconds, 30);
  EXPECT_LT(Stored().dailyBestSeconds, firstTime);
  EXPECT_EQ(shown["Best daily time"], "<b>" + StatisticsDisplay::Duration(Stored().dailyBestSeconds) + "</b>");
  EXPECT_EQ(shown["Levels played"], "<b>5</b>");
  const PlayerRecordData before = Stored();
  RestartScene();
  EXPECT_EQ(PlayerRecord::Data(), before);
}

}  // namespace
}  // namespace game::testing
