// The player's record on the real play scene: each moment (a win, a filled hand, an undo of
// either, a retry, a reset) counts once, in its own commit, and the record reads the same after a
// restart. Best streaks stay when the streaks they beat are cleared.
#include <gtest/gtest.h>

#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/StatisticsDisplay.h"
#include "game/settings/SettingsPanel.h"
#include "game/input/GameButton.h"
#include "game/progression/PlayerRecord.h"
#include "game/progression/StreakManager.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class PlayerRecordTest : public HeadlessGame {
 protected:
  void PlayIcons(std::initializer_list<int32_t> icons) {
    for (int32_t icon : icons) ASSERT_TRUE(PlayIcon(icon)) << "icon " << icon;
  }
  // What a fresh process reads from the store.
  static PlayerRecordData Stored() {
    return QIVSave::LoadJsonObject<PlayerRecordData>(PlayerRecord::SAVE_KEY, PlayerRecordData{});
  }
  void WinOneTriple() {
    BuildFlatBoard(3, 1, 1);
    PlayIcons({0, 0, 0});
    ASSERT_TRUE(MenuManager::InGameWin());
    Settle();
    play->menuManager->LoadNewLevel();  // on without the capsule the first win earns
    Settle();
  }
  void FillTheHand() {
    BuildFlatBoard(7, 3, 7);
    PlayIcons({0, 1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(GameLoseManager::InGameLost());
  }
};

TEST_F(PlayerRecordTest, EveryMomentCountsOnceAndTheRecordSurvivesARestart) {
  StartScene();
  WinOneTriple();
  WinOneTriple();
  PlayerRecordData want;
  want.levelsWon = 2;
  want.matchesMade = 2;
  want.bestDailyStreak = want.bestWeeklyStreak = want.bestMonthlyStreak = want.bestAllTimeStreak = 2;
  EXPECT_EQ(Stored(), want);

  // A triple undone is no match; a loss undone is no loss.
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0, 0, 0});
  EXPECT_EQ(Stored().matchesMade, 3);
  ASSERT_EQ(hand().UndoLastMove(), BoardInput::UndoRefusal::None);
  EXPECT_EQ(Stored().matchesMade, 2);
  FillTheHand();
  EXPECT_EQ(Stored().levelsLost, 1);
  ASSERT_EQ(hand().UndoLastMove(), BoardInput::UndoRefusal::None);
  Step(2);
  EXPECT_EQ(Stored().levelsLost, 0);
  ASSERT_TRUE(PlayIcon(6));
  ASSERT_TRUE(GameLoseManager::InGameLost());

  // A kill now restores the lost state without counting the loss again.
  RestartScene();
  ASSERT_TRUE(GameLoseManager::InGameLost());
  EXPECT_EQ(Stored().levelsLost, 1);
  play->gameLoseManager->PressRetry();
  Settle();
  EXPECT_EQ(StreakManager::AllTimeStreak(), 0);
  play->menuManager->Button_SettingsResetLevel();
  Settle();

  want.levelsLost = 1;
  want.retries = 1;
  want.resets = 1;
  EXPECT_EQ(Stored(), want);
  EXPECT_EQ(PlayerRecord::LevelsPlayed(), 4);
  EXPECT_EQ(PlayerRecord::WinRatePercent(), 50);
  RestartScene();
  EXPECT_EQ(PlayerRecord::Data(), want);
  WinOneTriple();
  EXPECT_EQ(PlayerRecord::Data().bestAllTimeStreak, 2) << "a shorter streak never lowers the best";
  EXPECT_EQ(PlayerRecord::Data().levelsWon, 3);

  // The screen shows those figures, opened from the top bar.
  Tap(play->statisticsButton->transform().position().XY());
  Step(2);
  ASSERT_TRUE(play->statisticsDisplay->IsOpen());
  const std::vector<StatisticsDisplay::Row> rows = StatisticsDisplay::Rows();
  const auto value = [&](const std::string& label) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].label == label) return play->statisticsDisplay->values[i]->text;
    }
    return std::string("missing");
  };
  EXPECT_EQ(value("Levels played"), "<b>5</b>");
  EXPECT_EQ(value("Won"), "<b>3</b>");
  EXPECT_EQ(value("Lost"), "<b>1</b>");
  EXPECT_EQ(value("Win rate"), "<b>60%</b>");
  EXPECT_EQ(value("All time"), "<b>1  (best 2)</b>");
  EXPECT_EQ(value("Matches made"), "<b>3</b>");
  Shot("statistics");
}

TEST_F(PlayerRecordTest, TheStatisticsOpenFromTheTopBarAndTheSettingsAndCloseBackToTheBase) {
  StartScene();
  MenuManager& menu = *play->menuManager;
  menu.OpenStatistics();
  EXPECT_EQ(MenuManager::MenuState(), MenuScreen::Statistics);
  EXPECT_TRUE(MenuManager::InMenu());
  menu.OpenStatistics();  // a second press closes it
  EXPECT_FALSE(play->statisticsDisplay->IsOpen());
  EXPECT_FALSE(MenuManager::InMenu());

  menu.OpenSettings();
  Settle();
  ASSERT_TRUE(play->settingsPanel->onStatistics);
  play->settingsPanel->onStatistics();
  Step(2);
  EXPECT_TRUE(play->statisticsDisplay->IsOpen());
  EXPECT_EQ(MenuFlow::Shared().State(), (MenuFlowState{MenuBase::Playing, MenuOverlay::Statistics}));
  EXPECT_EQ(MenuFlow::Shared().Record().menuScreenEnum, 0) << "saved as the screen under it";

  // Over a won level it closes back to the level-end screen.
  menu.CloseMenu();
  BuildFlatBoard(3, 1, 1);
  PlayIcons({0, 0, 0});
  Settle();
  EXPECT_EQ(play->menuManager->streakText->text, "A new streak begins");
  Shot("level-complete-streak");
  Tap(play->statisticsButton->transform().position().XY());  // the button reaches through the level-end screen
  Step(2);
  EXPECT_TRUE(play->statisticsDisplay->IsOpen());
  menu.CloseMenu();
  EXPECT_FALSE(play->statisticsDisplay->IsOpen());
  EXPECT_TRUE(MenuManager::InGameWin());
}

TEST(StreakLine, SaysTheStreakAWinExtends) {
  EXPECT_EQ(MenuManager::StreakLine(0, 0), "");
  EXPECT_EQ(MenuManager::StreakLine(1, 1), "A new streak begins");
  EXPECT_EQ(MenuManager::StreakLine(3, 3), "3 wins in a row");
  EXPECT_EQ(MenuManager::StreakLine(5, 2), "5 wins in a row, 2 today");
  EXPECT_EQ(StatisticsDisplay::Duration(3723), "1:02:03");
  EXPECT_EQ(StatisticsDisplay::Duration(65), "1:05");
}

TEST_F(PlayerRecordTest, AStoredRecordOfNegativeOrForeignTextReadsAsZeros) {
  QIVSave::SaveString(PlayerRecord::SAVE_KEY, R"({"levelsWon":-4,"retries":2})");
  EXPECT_EQ(PlayerRecord::Data().levelsWon, 0);
  EXPECT_EQ(PlayerRecord::Data().retries, 2);
  PlayerRecord::Reset();
  QIVSave::SaveString(PlayerRecord::SAVE_KEY, "not json");
  EXPECT_EQ(PlayerRecord::Data(), PlayerRecordData{});
}

// The puzzle of the day, try by try: only a date later than the last counted one counts (a
// replay, or a clock set back, counts nothing); a missed day or a failed try ends the streak.
TEST_F(PlayerRecordTest, OnlyTheFirstTryOfALaterDateCountsTowardTheDailyRecord) {
  struct Try {
    int32_t day;
    bool solved;
    int32_t seconds;
    bool counts;
    int32_t streak, best, tried, solvedCount, bestSeconds;
  };
  const Try tries[] = {
      {100, true, 90, true, 1, 1, 1, 1, 90},     // the first day
      {100, true, 40, false, 1, 1, 1, 1, 90},    // a replay the same day
      {101, true, 120, true, 2, 2, 2, 2, 90},    // the next day extends the streak
      {99, true, 10, false, 2, 2, 2, 2, 90},     // the clock set back: no second first try
      {102, false, 0, true, 0, 2, 3, 2, 90},     // a lost try ends it
      {103, true, 60, true, 1, 2, 4, 3, 60},     // a new streak, a better time
      {105, true, 70, true, 1, 2, 5, 4, 60},     // a missed day starts again
  };
  for (const Try& t : tries) {
    SCOPED_TRACE(t.day);
    EXPECT_EQ(PlayerRecord::CountDaily(t.day, t.solved, t.seconds), t.counts);
    const PlayerRecordData d = Stored();
    EXPECT_EQ(d.dailyPuzzleStreak, t.streak);
    EXPECT_EQ(d.bestDailyPuzzleStreak, t.best);
    EXPECT_EQ(d.dailyTried, t.tried);
    EXPECT_EQ(d.dailySolved, t.solvedCount);
    EXPECT_EQ(d.dailyBestSeconds, t.bestSeconds);
  }
  EXPECT_EQ(PlayerRecord::DailyStreakOn(105), 1);
  EXPECT_EQ(PlayerRecord::DailyStreakOn(106), 1);
  EXPECT_EQ(PlayerRecord::DailyStreakOn(107), 0);  // yesterday unsolved: the streak is gone
}

}  // namespace
}  // namespace game::testing
