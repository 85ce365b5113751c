// The lost state with continues: the allowance from the test tags, and a continue through a
// scripted rewarded ad that rewards, is closed, or never plays.
#include <gtest/gtest.h>

#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/progression/StreakManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Services::ScriptedMediationService;

TEST(ContinueAllowance, FollowsTheFirstContinueTagOfTheGroup) {
  const struct {
    const char* tag;
    int continues;
  } cases[] = {{"", 0}, {",cc11,", 1}, {",cc12,", 2}, {",cc19,", 99}, {",cc11,cc19,", 1}, {",ps02,cc12,", 2}};
  for (const auto& c : cases) EXPECT_EQ(GameLoseManager::MaxContinuesFor(c.tag), c.continues) << c.tag;
}

class ContinueTest : public HeadlessGame {
 protected:
  // Loses the level with two continues per level and the given ad behaviour.
  ScriptedMediationService& LoseWith(ScriptedMediationService::Script script) {
    QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",cc12,";
    StartScene();
    ScriptedMediationService& s = UseAds(script);
    BuildFlatBoard(7, 3, 7);
    StreakManager::LogStreak();
    for (int32_t icon = 0; icon < 7; ++icon) EXPECT_TRUE(PlayIcon(icon));
    EXPECT_TRUE(GameLoseManager::InGameLost());
    Step(30);
    return s;
  }
  GameLoseManager& lose() { return *play->gameLoseManager; }
  bool Showing(const Puffer* set) { return set->transform().localScale.x > 0.5f; }
};

TEST_F(ContinueTest, ARewardedContinueFreesTheHandAndSpendsOne) {
  ScriptedMediationService& ads = LoseWith(ScriptedMediationService::Script::RewardThenDismiss);
  EXPECT_TRUE(Showing(lose().continuableEndUI)) << "the continue is offered";
  EXPECT_FALSE(Showing(lose().nonContinuableEndUI));
  lose().PressContinue();
  lose().PressContinue();  // a second press while the ad plays does nothing
  Step(120);
  WaitForPlayOuts();
  Step(5);
  EXPECT_EQ(ads.Shows(), 1);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  // Each of the seven singles needs two more tiles, so six pulls complete three icons and 7 - 3 =
  // 4 tiles remain.
  EXPECT_EQ(HandIcons().size(), 4u) << "six pulls complete three of seven singles";
  EXPECT_EQ(GameLoseManager::ContinuesLeft(), 1);
  // The default of -1 keeps a missing key from passing for a saved count.
  EXPECT_EQ(QIV::Saving::QIVSave::LoadInt(GameLoseManager::CONTINUES_LEFT_KEY, -1), 1);
  EXPECT_EQ(StreakManager::AllTimeStreak(), 1) << "a continue keeps the streak";
}

// An ad closed without its reward acts as a retry: the hand is emptied, a board is dealt and the
// streak is lost. An ad that never plays leaves all of that alone, as FailedAdTest checks.
TEST_F(ContinueTest, AClosedAdRetriesTheLevel) {
  LoseWith(ScriptedMediationService::Script::DismissOnly);
  lose().PressContinue();
  Step(60);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_TRUE(HandIcons().empty());
  EXPECT_GT(builder().BoardDisplay().size(), 0u);
  EXPECT_EQ(StreakManager::AllTimeStreak(), 0) << "a retry clears the streaks";
}

// ContinueTest already derives from the gtest base class, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class FailedAdTest : public ContinueTest, public ::testing::WithParamInterface<ScriptedMediationService::Script> {};

TEST_P(FailedAdTest, KeepsTheLostScreenTheLevelTheContinuesAndTheStreak) {
  LoseWith(GetParam());
  // Taken before the press, so the comparison also notices a hand that was dealt or reordered
  // afterwards.
  const auto hand = HandIcons();
  lose().PressContinue();
  Step(60);
  EXPECT_TRUE(GameLoseManager::InGameLost());
  EXPECT_EQ(HandIcons(), hand) << "the level is kept";
  // The buttons change to the set without a continue even though two continues are left, since the
  // ad failed rather than the allowance.
  EXPECT_TRUE(Showing(lose().nonContinuableEndUI)) << "the buttons that need no ad";
  EXPECT_EQ(GameLoseManager::ContinuesLeft(), 2);
  EXPECT_EQ(StreakManager::AllTimeStreak(), 1);
}

INSTANTIATE_TEST_SUITE_P(NeverPlays, FailedAdTest,
                         ::testing::Values(ScriptedMediationService::Script::FailToShow,
                                           ScriptedMediationService::Script::NotStarting));

TEST_F(ContinueTest, ALossShownBeforeAnAdIsReadyOffersTheContinueOnceOneIs) {
  // As at a start on a saved lost state: the prompt comes up before any ad has loaded.
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",cc12,";
  StartScene();
  ScriptedMediationService& ads = UseAds(ScriptedMediationService::Script::RewardThenDismiss,
                                         ScriptedMediationService::Fill::Manual);
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  Step(200);
  ASSERT_FALSE(lose().ContinueRewardedAdReady());
  EXPECT_TRUE(Showing(lose().nonContinuableEndUI));
  EXPECT_FALSE(Showing(lose().continuableEndUI));
  // The rewarded ad loads, and the helper hears of it.
  ads.SetReady(GameLoseManager::ContinueRewardedAdID(), true);
  QIV::Helpers::QIVAdHelper::Shared()->delFullLoaded.Raise(GameLoseManager::ContinueRewardedAdID(), {});
  Step(30);
  EXPECT_TRUE(Showing(lose().continuableEndUI)) << "the continue the player has is offered";
  EXPECT_FALSE(Showing(lose().nonContinuableEndUI));
  lose().PressContinue();
  Step(120);
  WaitForPlayOuts();
  EXPECT_FALSE(GameLoseManager::InGameLost());
}

TEST_F(ContinueTest, AShowThatIsNeverAnsweredGivesUpAfterFiveSeconds) {
  LoseWith(ScriptedMediationService::Script::NeverAnswer);
  lose().PressContinue();
  EXPECT_TRUE(lose().Continuing());
  // The wait is bracketed: 290 steps stay short of the limit and the 30 after them pass it. A
  // different step length or limit means adjusting both numbers.
  Step(290);  // under five seconds of real time
  EXPECT_TRUE(lose().Continuing());
  Step(30);
  EXPECT_FALSE(lose().Continuing());
  EXPECT_TRUE(GameLoseManager::InGameLost());
}

TEST_F(ContinueTest, WithoutATagOrWithANegativeCountOnlyRetryIsOffered) {
  QIV::Saving::QIVSave::SaveInt(GameLoseManager::CONTINUES_LEFT_KEY, -5);
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",cc11,";
  StartScene();
  UseAds(ScriptedMediationService::Script::RewardThenDismiss);
  EXPECT_EQ(GameLoseManager::ContinuesLeft(), 1) << "a new level resets a hand-edited count";
  BuildFlatBoard(7, 3, 7);
  // Edited behind the game's back, on a level in play: read at the next start.
  QIV::Saving::QIVSave::SaveInt(GameLoseManager::CONTINUES_LEFT_KEY, -5);
  StopScene();
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",cc11,";
  StartScene();
  UseAds(ScriptedMediationService::Script::RewardThenDismiss);
  EXPECT_EQ(GameLoseManager::ContinuesLeft(), -5);
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  Step(30);
  EXPECT_FALSE(lose().ContinueRewardedAdReady());
  EXPECT_TRUE(Showing(lose().nonContinuableEndUI));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class MenuLossTest : public HeadlessGame {};

// The group that shows a loss on the menu's level-end screen: the board prompt stays hidden, the
// screen offers Continue when one is ready, and its Retry deals the level again and closes it.
TEST_F(MenuLossTest, ALossOnTheMenuScreenRetriesFromThere) {
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",ps02,cc11,";
  StartScene();
  UseAds(ScriptedMediationService::Script::RewardThenDismiss);
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  Settle();
  EXPECT_TRUE(GameLoseManager::InGameLost());
  EXPECT_TRUE(MenuManager::InGameLose());
  EXPECT_FALSE(play->gameLoseManager->gameOverPromptUI->activeSelf()) << "no board prompt for this group";
  EXPECT_EQ(play->menuManager->titleText->text, "<b>GAME OVER</b>");
  EXPECT_GT(play->menuManager->gameLoseContinueAvailablePuffer->transform().localScale.x, 0.9f);
  EXPECT_LT(play->menuManager->gameLoseContinueUnavailablePuffer->transform().localScale.x, 0.1f);
  play->gameLoseManager->PressRetry();
  play->menuManager->PressGameOverRetry();
  Settle();
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_TRUE(HandIcons().empty());
}

}  // namespace
}  // namespace game::testing
