// The menu screens in the running scene: settings and the collection over play and over a level's
// end, the cover over the bottom buttons, the collection's test group, the developer continue.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/settings/SettingsPanel.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;
using QIV::Services::ScriptedMediationService;

class MenuScreens : public HeadlessGame {
 protected:
  void Win() {
    BuildFlatBoard(3, 1, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapIcon(0));
    Settle();
    ASSERT_TRUE(MenuManager::InGameWin());
  }
  // Lost on the menu's level-lost screen, as every new player's group shows it.
  void Lose() {
    BuildFlatBoard(7, 3, 7);
    for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(TapIcon(icon));
    Settle();
    ASSERT_TRUE(MenuManager::InGameLose());
  }
  // A press the player could make: the button is shown, would act, and its screen lets it through.
  bool Pressable(const GameButton& b) const {
    return b.gameObject().activeInHierarchy() && b.CanFire() && engine::ScreenStack::Shared().Receives(b.gameObject());
  }
  void Press(const GameButton& b) {
    Tap(b.transform().position().XY());
    Step(40);
  }
  std::string Record() const { return QIVSave::LoadString(MenuManager::MenuSaveKey, ""); }
  float CoverScale() const {
    const engine::GameObject* cover = scene->Find("BottomUIHider");
    return cover ? cover->transform().localScale.x : -1;
  }
};

enum class LevelEnd { Won, Lost };

class OverTheLevelEnd : public MenuScreens, public ::testing::WithParamInterface<LevelEnd> {
 protected:
  void Reach() {
    QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",ps02,";
    StartScene();
    if (GetParam() == LevelEnd::Won) {
      Win();
    } else {
      Lose();
    }
  }
  MenuScreen Base() const { return GetParam() == LevelEnd::Won ? MenuScreen::GameWin : MenuScreen::GameLose; }
};

// The gear and the collection button open their panels over a won or lost level's screen, and
// closing them goes back to it; the saved record still says the level's end.
TEST_P(OverTheLevelEnd, SettingsAndTheCollectionOpenOverItAndCloseBackToIt) {
  Reach();
  const std::string record = Record();
  ASSERT_TRUE(Pressable(*play->settingsButton)) << "the gear on the level-end screen";
  ASSERT_TRUE(Pressable(*play->collectionButton)) << "the collection button on the level-end screen";

  Press(*play->settingsButton);
  EXPECT_TRUE(play->settingsPanel->IsOpen());
  EXPECT_EQ(MenuManager::MenuState(), MenuScreen::Settings);
  EXPECT_TRUE(Pressable(*play->settingsButton)) << "the gear closes what it opened";
  Press(*play->settingsButton);
  EXPECT_FALSE(play->settingsPanel->IsOpen());
  EXPECT_EQ(MenuManager::MenuState(), Base());
  EXPECT_TRUE(play->menuManager->levelCompleteScreen->Shown());
  EXPECT_TRUE(MenuManager::InMenu());

  Press(*play->collectionButton);
  EXPECT_TRUE(play->collectionDisplay->IsOpen());
  EXPECT_EQ(MenuManager::MenuState(), MenuScreen::Collection);
  Press(*play->scene.Find("CollectionCloseButton")->GetComponent<GameButton>());
  EXPECT_FALSE(play->collectionDisplay->IsOpen());
  EXPECT_EQ(MenuManager::MenuState(), Base());
  EXPECT_TRUE(play->menuManager->levelCompleteScreen->Shown());
  EXPECT_EQ(MenuManager::InGameWin(), GetParam() == LevelEnd::Won);
  EXPECT_EQ(MenuManager::InGameLose(), GetParam() == LevelEnd::Lost);
  EXPECT_EQ(Record(), record);

  // The cover is over the bottom buttons while the level's end is up.
  EXPECT_GT(CoverScale(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, OverTheLevelEnd, ::testing::Values(LevelEnd::Won, LevelEnd::Lost));

TEST_F(MenuScreens, TheGearClosesTheSettingsItOpenedInPlay) {
  StartScene();
  Press(*play->settingsButton);
  ASSERT_TRUE(play->settingsPanel->IsOpen());
  Press(*play->settingsButton);
  EXPECT_FALSE(play->settingsPanel->IsOpen());
  EXPECT_FALSE(MenuManager::InMenu());
}

TEST_F(MenuScreens, TheCoverHidesTheBottomButtonsUntilTheNextLevel) {
  StartScene();
  EXPECT_LT(CoverScale(), 0.1f) << "in play the buttons show";
  Win();
  EXPECT_GT(CoverScale(), 0.9f);
  PressNextLevel();
  Settle();
  EXPECT_LT(CoverScale(), 0.1f);
}

TEST_F(MenuScreens, WithoutTheCollectionGroupNoCapsuleElementShows) {
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",gf02,";
  StartScene();
  EXPECT_FALSE(play->collectionButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(Pressable(*play->collectionButton));
  Win();
  EXPECT_FALSE(play->collectionButton->gameObject().activeInHierarchy());
  for (const engine::GameObject* o : play->menuManager->gachaUI) EXPECT_FALSE(o->activeSelf());
}

// The program learns the test groups when the SDK starts, after the scene is built and before its
// first frame.
TEST_F(MenuScreens, TheCollectionGroupKnownOnlyAtTheFirstFrameStillHidesTheButton) {
  BuildScene();
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",gf02,";
  Step(2);
  EXPECT_FALSE(MenuManager::UseCollection());
  EXPECT_FALSE(play->collectionButton->gameObject().activeInHierarchy());
}

// The developer shortcut frees the hand at once, and the lost screen of the menu goes with it.
TEST_F(MenuScreens, TheDeveloperContinueClosesTheLostScreen) {
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",ps02,cc11,";
  QIVSave::SaveBool("isDevModeEnabled", true);
  StartScene();
  Lose();
  hand().soundEnabled = true;  // the shortcut's second switch
  play->gameLoseManager->PressContinue();
  Settle();
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_FALSE(MenuManager::InGameLose());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_FALSE(play->menuManager->levelCompleteScreen->Shown());
  EXPECT_EQ(Record(), R"({"inMenu":false,"inGameWin":false,"inGameLose":false,"menuScreenEnum":0})");
}

}  // namespace
}  // namespace game::testing
