// The rating prompt as a player meets it: the second win of an English player asks, "Yes" leads to
// the review dialog, and the game under the popups stands still meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "game/hooks/QIVUniques.h"
#include "game/menus/MenuManager.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/popups/LocalReviewService.h"
#include "sdk/services/SdkServices.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

using game::QIVUniques;
using QIV::Helpers::QIVRateAndReview;
using QIV::Popups::PopupManager;

namespace {
class RatingFlow : public game::testing::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    QIV::Helpers::QIVNativeMisc::Use(std::make_unique<QIV::Helpers::DesktopNativeMisc>("", nullptr));
    QIV::Services::SdkServices::Use(QIV::Services::MakeMemoryServices(sink));
    QIV::Helpers::Specials::InitializeSpecials(R"({"APP_DISP_NAME_SHORT": "Tilestack"})", "test");
  }
  void TearDown() override {
    unsetenv("LC_ALL");
    HeadlessGame::TearDown();
  }
  void StartWithSdk() {
    // Past the first levels: the first win's capsule would open over the next board.
    QIV::Saving::QIVSave::SaveInt("KM_CurrentLevel", 4);
    StartScene();
    auto& uniques = scene->CreateObject("QIVUniques").AddComponent<QIVUniques>();
    QIV::Helpers::QIVUniquesBridge::Init(&uniques);
    PopupManager::InitializeSingleton(*scene);
    scene->CreateObject("Rate").AddComponent<QIVRateAndReview>().Init();
  }
  void Win() {
    BuildFlatBoard(3, 1, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
    ASSERT_TRUE(game::MenuManager::InGameWin());
    Step(5);
  }
  // The next level straight away (a capsule the win earned waits unopened).
  void NextLevel() {
    Settle();
    play->menuManager->LoadNewLevel();
    Settle();
  }
  std::string Top() const {
    const auto* top = engine::ScreenStack::Shared().Top();
    return top ? top->name : "";
  }
  QIV::Services::MemoryEventSink* sink = nullptr;
};
}  // namespace

TEST_F(RatingFlow, TheSecondWinAsksForARatingAndYesLeadsToTheReviewDialog) {
  StartWithSdk();
  Win();
  EXPECT_FALSE(PopupManager::InPopup());  // one win is not enough
  NextLevel();
  Win();
  ASSERT_TRUE(PopupManager::InPopup());
  EXPECT_EQ(PopupManager::Main()->CurrentPopup()->Title, "Enjoying Tilestack?");
  Step(60);
  EXPECT_TRUE(game::MenuManager::InGameWin());  // the level-complete screen waits under the popup
  PopupManager::Main()->ClickPopupButton(1);    // Yes
  Step(60);
  EXPECT_EQ(Top(), QIV::Services::LocalReviewService::DIALOG_NAME);
  EXPECT_TRUE(QIVRateAndReview::Shared()->Data.RatePrepYesClickedInAnyVersion);
  PopupManager::Main()->ClickPopupButton(1);  // Not now
  Step(60);
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_EQ(sink->Count(QIV::Services::ServiceName::Review, "event", "reviewDismissed"), 1);
  // Asked once per install: the third win does not ask again.
  NextLevel();
  Win();
  EXPECT_FALSE(PopupManager::InPopup());
}
