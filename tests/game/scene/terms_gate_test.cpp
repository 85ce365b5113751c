// The play scene with the SDK started as the program starts it: a player who accepted the terms
// earlier plays at once; a new player meets the terms notice, which holds the board until accepted.
#include <gtest/gtest.h>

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
