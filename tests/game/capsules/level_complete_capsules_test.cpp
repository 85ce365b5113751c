// The capsule earning on the real level-complete screen: a win fills the progress and labels the
// main button, the press claims and deals the next level, a restart on the screen offers the same
// claim, and the doubled-matches offer credits a rewarded ad once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/input/GameButton.h"
#include "game/motion/Puffer.h"
#include "game/menus/MenuManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/text/CounterText.h"
#include "engine/Assets.h"
#include "sdk/helpers/Specials.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace {

using game::GachaEarnManager;
using game::GachaMachineRarity;
using QIV::Helpers::QIVAnalytics;
using QIV::Services::ScriptedMediationService;
using QIV::Saving::QIVSave;
using Record = GachaEarnManager::GachaEarnSaveData;

class LevelCompleteCapsules : public game::testing::HeadlessGame {
 protected:
  void Begin(const std::string& tag, int32_t level, int32_t value) {
    // The shipped ad-unit ids: each placement has its own.
    ASSERT_TRUE(QIV::Helpers::Specials::InitializeSpecialsFromFile(engine::Assets::PathOf("sdk/specials-desktop.json")));
    QIVAnalytics::Shared().Data.qivTestTag = tag;
    QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    QIVSave::SaveString(GachaEarnManager::SaveDataKey,
                        "{\"shouldClaim\":false,\"machineRarity\":0,\"earnMethod\":1,\"value\":" + std::to_string(value) +
                            "}");
    StartScene();
  }
  void WinFlatBoard() {
    BuildFlatBoard(3, 1, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
    ASSERT_TRUE(game::MenuManager::InGameWin());
    Settle();
  }
  Record Stored() const { return QIVSave::LoadJsonObject(GachaEarnManager::SaveDataKey, Record{}); }
  game::GameButton& Button(const char* name) const {
    return *play->scene.Find(name)->GetComponent<game::GameButton>();
  }
  std::string MainLabel() const { return play->gachaEarnManager->closeButtonText->text; }
  void Press(const char* name) {
    Tap(Button(name).transform().position().XY());
    Settle();
  }
};

TEST_F(LevelCompleteCapsules, AClaimedWinOpensTheCapsuleOnceAndDealsTheNextLevel) {
  Begin("", 5, 74);
  // The replaced hook only notes the rarity, so no opening starts. The same vector is used before
  // and after the restart, which lets one comparison at the end prove a single opening over both
  // scenes.
  std::vector<GachaMachineRarity> opened;
  play->gachaEarnManager->openGacha = [&opened](GachaMachineRarity m) { opened.push_back(m); };
  WinFlatBoard();
  EXPECT_EQ(Stored().value, 74 + game::BoardBuilder::TotalMatches());
  EXPECT_EQ(MainLabel(), "<b>Claim Reward</b>");
  EXPECT_TRUE(Button("NextLevelButton").CanFire());

  // A kill here, and the screen comes back with the same claim.
  RestartScene();
  // The hook is not part of the save, so it has to be set again on the restarted scene.
  play->gachaEarnManager->openGacha = [&opened](GachaMachineRarity m) { opened.push_back(m); };
  ASSERT_TRUE(game::MenuManager::InGameWin());
  EXPECT_EQ(MainLabel(), "<b>Claim Reward</b>");
  EXPECT_GT(play->gachaEarnManager->closeButtonPuffer->transform().localScale.x, 0.99f);

  PressNextLevel();
  EXPECT_EQ(opened, std::vector<GachaMachineRarity>{GachaMachineRarity::Common});
  // The press also has to clear the saved claim, or the next restart would offer the same capsule
  // again.
  EXPECT_FALSE(Stored().shouldClaim);
  EXPECT_FALSE(game::MenuManager::InGameWin());
  // The flat board had three icons, so more than three on display means another board was dealt.
  EXPECT_GT(builder().BoardDisplay().size(), 3u) << "the next level is dealt";
}

TEST_F(LevelCompleteCapsules, TheScreenAfterTheFirstWinHidesTheProgressButOffersTheRareClaim) {
  // Level 0 with no progress makes the next win the first one. The claim comes although the value
  // started from 0, and it is for a Rare capsule, where the test above got a Common one.
  Begin("", 0, 0);
  std::vector<GachaMachineRarity> opened;  // the opening flow is not under test here
  play->gachaEarnManager->openGacha = [&opened](GachaMachineRarity m) { opened.push_back(m); };
  WinFlatBoard();
  EXPECT_FALSE(play->scene.Find("CapsuleProgress")->activeSelf());
  EXPECT_EQ(MainLabel(), "<b>Claim Reward</b>");
  EXPECT_EQ(Stored().machineRarity, GachaMachineRarity::Rare);
  PressNextLevel();
  EXPECT_EQ(opened, std::vector<GachaMachineRarity>{GachaMachineRarity::Rare});
  // The second win follows in the same scene, so the hidden progress must be switched on again
  // without a restart.
  WinFlatBoard();
  EXPECT_TRUE(play->scene.Find("CapsuleProgress")->activeSelf()) << "shown from the second win on";
}

TEST_F(LevelCompleteCapsules, DoubledMatchesCreditTheLevelAgainOnlyForARewardedAd) {
  const struct {
    const char* name;
    const char* tag;
    int32_t level;  // before the win
    int32_t value;
    ScriptedMediationService::Script script;
    bool offered;
    bool credited;
    bool goneBeforePress = false;  // the ad offered expired before the press
  } cases[] = {
      {"rewarded", ",rs23,", 5, 10, ScriptedMediationService::Script::RewardThenDismiss, true, true},
      {"rewarded, 150 a star", ",rs24,", 5, 10, ScriptedMediationService::Script::RewardThenDismiss, true, true},
      {"closed early", ",rs23,", 5, 10, ScriptedMediationService::Script::DismissOnly, true, false},
      {"failed to show", ",rs23,", 5, 10, ScriptedMediationService::Script::FailToShow, true, false},
      {"did not start", ",rs23,", 5, 10, ScriptedMediationService::Script::RewardThenDismiss, true, false, true},
      {"no ad filled", ",rs23,", 5, 10, ScriptedMediationService::Script::NotStarting, false, false},
      {"no test group", "", 5, 10, ScriptedMediationService::Script::RewardThenDismiss, false, false},
      {"before level 4", ",rs23,", 2, 10, ScriptedMediationService::Script::RewardThenDismiss, false, false},
      {"the win claimed a capsule", ",rs23,", 5, 74, ScriptedMediationService::Script::RewardThenDismiss, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Begin(c.tag, c.level, c.value);
    ScriptedMediationService& ads = UseAds(c.script);
    WinFlatBoard();
    const int32_t matches = game::BoardBuilder::TotalMatches();
    const int32_t once = Stored().value;
    EXPECT_EQ(play->menuManager->button2x->IsActive, c.offered);
    if (!c.offered) continue;
    if (c.goneBeforePress) ads.SetReady(game::MenuManager::DoubleMatchesRewardedAdID(), false);
    Press("DoubleMatchesButton");
    Step(120);
    EXPECT_FALSE(play->menuManager->WatchingDoubleMatches());
    EXPECT_EQ(Stored().value, c.credited ? once + matches : once);
    EXPECT_EQ(QIVAnalytics::Shared().SentCount("cDoubleMatches"), c.credited ? 1 : 0);
    EXPECT_FALSE(play->menuManager->button2x->IsActive) << "the offer is gone either way";
    if (c.credited) {
      EXPECT_EQ(play->menuManager->matchTotalText->CurrentCount(), 2 * matches);
    }
    play->menuManager->Button_2XMatches();  // a second press, whatever reaches it
    Step(120);
    EXPECT_EQ(Stored().value, c.credited ? once + matches : once) << "one reward, one credit";
    EXPECT_TRUE(Button("NextLevelButton").CanFire()) << "the way on is back";
    EXPECT_GT(play->gachaEarnManager->closeButtonPuffer->transform().localScale.x, 0.99f);
  }
}

TEST_F(LevelCompleteCapsules, WhileTheAdPlaysTheLevelCannotBeLeft) {
  Begin(",rs23,", 5, 10);
  ScriptedMediationService& service = UseAds(ScriptedMediationService::Script::NeverAnswer);
  WinFlatBoard();
  Press("DoubleMatchesButton");
  EXPECT_TRUE(play->menuManager->WatchingDoubleMatches());
  EXPECT_FALSE(Button("NextLevelButton").CanFire());
  play->menuManager->Button_2XMatches();
  EXPECT_EQ(service.Shows(), 1) << "one watch at a time";
}

}  // namespace

namespace {

// The streak-retracting group (",ps02,") shows a loss on the level-end panel; its retry takes back
// the progress since the last star when a continue was on offer, and the screen closes by itself.
TEST_F(LevelCompleteCapsules, ARetryOfTheRetractingGroupTakesBackThePartialProgress) {
  const struct {
    int32_t value;
    bool continueOffered;
    int32_t after;
  } cases[] = {{80, true, 75}, {75, true, 75}, {80, false, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.continueOffered ? " with a continue" : " without"));
    TearDown();
    SetUp();
    Begin(",ps02,cc11,", 5, c.value);
    if (c.continueOffered) UseAds(ScriptedMediationService::Script::DismissOnly);
    BuildFlatBoard(7, 3, 7);
    for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
    Settle();
    ASSERT_TRUE(game::MenuManager::InGameLose());
    // The retry of the set the loss shows.
    engine::GameObject* set = play->scene.Find(c.continueOffered ? "ContinueAvailable" : "ContinueUnavailable");
    ASSERT_NE(set, nullptr);
    for (engine::Transform* child : set->transform().children()) {
      if (child->gameObject().name() == "RetryButton") Tap(child->position().XY());
    }
    Settle();
    EXPECT_EQ(Stored().value, c.after);
    Settle();
    EXPECT_FALSE(game::MenuManager::InMenu()) << "back to play on the dealt board";
    EXPECT_FALSE(play->menuManager->sliderFill->Jittering());
    EXPECT_EQ(QIVSave::LoadString(game::MenuManager::MenuSaveKey),
              R"({"inMenu":false,"inGameWin":false,"inGameLose":false,"menuScreenEnum":0})");
  }
}

}  // namespace
