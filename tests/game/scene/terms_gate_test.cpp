// The play scene with the SDK started as the program starts it: a player who accepted the terms
// earlier plays at once; a new player meets the terms notice, which holds the board until accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "game/menus/MenuManager.h"
#include "game/settings/SettingsManager.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/popups/PopupButtonDisplay.h"
#include "sdk/popups/PopupDisplay.h"
#include "sdk/popups/PopupManager.h"
#include "tests/game/support/HeadlessGame.h"

using QIV::Popups::PopupManager;

namespace {

class TermsGate : public game::testing::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    withSdk = true;
  }
  // Taps the button of the popup on screen that carries this label.
  bool PressPopupButton(const std::string& label) {
    PopupManager* m = PopupManager::Main();
    if (!m || !m->CurrentPopup()) return false;
    for (int i = 0; i < m->Display().ButtonViewCount(); ++i) {
      const QIV::Popups::PopupButtonDisplay* view = m->Display().ButtonView(i);
      if (!view || !view->gameObject().activeInHierarchy() || view->Text() != label) continue;
      const engine::Rect r = view->WorldRect();
      Tap({r.x + r.width / 2, r.y + r.height / 2});
      Settle();
      return true;
    }
    return false;
  }
  bool TapAnyFreeTile() {
    for (int32_t icon = 0; icon < 20; ++icon) {
      if (TapIcon(icon)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(TermsGate, APlayerWhoAcceptedTheTermsEarlierPlaysAtOnce) {
  StartScene();
  EXPECT_FALSE(PopupManager::InPopup());
  ASSERT_TRUE(TapAnyFreeTile());
  WaitForPlayOuts();
  EXPECT_EQ(HandIcons().size(), 1u);
}

TEST_F(TermsGate, ANewPlayersTermsNoticeHoldsTheBoardUntilAccepted) {
  termsAccepted = false;
  StartScene();
  ASSERT_TRUE(PopupManager::InPopup());
  ASSERT_EQ(PopupManager::Main()->CurrentPopup()->name, "TermsAndPrivacy");
  TapAnyFreeTile();
  Settle();
  EXPECT_TRUE(HandIcons().empty()) << "the board stands still under the notice";

  ASSERT_TRUE(PressPopupButton("Accept and continue"));
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_TRUE(QIV::Helpers::QIVLegal::Shared().Data.cTermsAndPrivacyAccepted);
  ASSERT_TRUE(TapAnyFreeTile());
  WaitForPlayOuts();
  EXPECT_EQ(HandIcons().size(), 1u);

  // Accepted for good: the next start shows no notice.
  RestartScene();
  EXPECT_FALSE(PopupManager::InPopup());
}

namespace {

class FirstBoard : public TermsGate {
 protected:
  engine::Transform& Title() const { return play->scene.Find("LevelTitle")->transform(); }
  // The largest the level title grows over the next frames.
  float TitleScaleOver(int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      Step(1);
      most = std::max(most, Title().localScale.x);
    }
    return most;
  }
  std::string Shown() const {
    const PopupManager* m = PopupManager::Main();
    return m && PopupManager::InPopup() && m->CurrentPopup() ? m->CurrentPopup()->name : "";
  }
};

}  // namespace

// The terms notice first, then the rules, once per install, then the level title: each shows only
// when nothing covers it, so none of them puffs in and out unseen.
TEST_F(FirstBoard, ANewPlayerGetsTheRulesOnceAfterTheTermsAndThenTheLevelTitle) {
  termsAccepted = false;
  offerRules = true;
  StartScene();
  ASSERT_EQ(Shown(), "TermsAndPrivacy");
  EXPECT_EQ(TitleScaleOver(240), 0) << "no title under the notice";

  ASSERT_TRUE(PressPopupButton("Accept and continue"));
  Step(60);
  ASSERT_EQ(Shown(), "HowToPlay");
  const std::string& rules = PopupManager::Main()->CurrentPopup()->Description;
  for (const char* told : {"free", "seven", "Three alike", "Clear the board", "Seven tiles", "Continue", "capsule",
                           "Undo", "Shuffle", "Hint", "How to play"}) {
    EXPECT_NE(rules.find(told), std::string::npos) << told;
  }
  EXPECT_EQ(TitleScaleOver(240), 0) << "no title under the rules";

  ASSERT_TRUE(PressPopupButton("Got it"));
  EXPECT_GT(TitleScaleOver(120), 0.9f) << "the title once the board is in view";
  EXPECT_EQ(Shown(), "");

  RestartScene();
  Step(240);
  EXPECT_EQ(Shown(), "") << "offered once";
  play->settingsManager->PressHowToPlayButton();
  Step(30);
  EXPECT_EQ(Shown(), "HowToPlay") << "the settings' How to play opens the same popup";
}

// The level-complete screen comes back after a restart: the title names the level just won, not
// the next one the counter already moved to.
TEST_F(FirstBoard, ALevelCompleteScreenAfterARestartNamesTheWonLevel) {
  StartScene();
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapIcon(0));
  Settle();
  ASSERT_TRUE(game::MenuManager::InGameWin());
  RestartScene();
  ASSERT_TRUE(game::MenuManager::InGameWin());
  EXPECT_GT(TitleScaleOver(120), 0.9f);
  const engine::GameObject* title = play->scene.Find("LevelTitle");
  ASSERT_NE(title, nullptr);
  const auto* titleText = title->GetComponent<engine::TextRenderer>();
  ASSERT_NE(titleText, nullptr);
  EXPECT_EQ(titleText->text, "Puzzle <sup>#</sup>1");
}
