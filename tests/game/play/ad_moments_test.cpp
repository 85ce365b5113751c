// The game's interstitial moments: the level-won screen shows the game-won interstitial, and a
// new level shows the new-game one unless the game-won one was just shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/menus/MenuManager.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/Specials.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Services::ScriptedMediationService;

class AdMoments : public HeadlessGame {
 protected:
  // Counts the recorded calls whose whole text matches, with the placement's id looked up from its
  // key. The ids must therefore differ between placements for the counts to be separate.
  int Shows(const ScriptedMediationService& ads, const char* key) {
    const std::string line = "ShowInterstitial " + QIV::Helpers::Specials::Get(key);
    return static_cast<int>(std::count(ads.Calls().begin(), ads.Calls().end(), line));
  }
};

TEST_F(AdMoments, AWinShowsTheGameWonAdAndTheNextLevelSkipsItsOwn) {
  QIV::Helpers::QIVDebug::SetAdsMode(QIV::Helpers::QIVDebug::AdsMode::ForceOn);  // past the ad gate
  StartScene();
  ScriptedMediationService& ads = UseAds(ScriptedMediationService::Script::DismissOnly);
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  ASSERT_TRUE(MenuManager::InGameWin());
  Settle();
  EXPECT_EQ(Shows(ads, "APPLOVIN_INTERSTITIAL_GAMEWON"), 1);
  EXPECT_TRUE(BoardBuilder::GameWonInterstitialJustShown());

  PressNextLevel();
  EXPECT_EQ(Shows(ads, "APPLOVIN_INTERSTITIAL_NEWGAME"), 0) << "right after a game-won ad";
  EXPECT_FALSE(BoardBuilder::GameWonInterstitialJustShown());
  Settle();
  builder().CreateNewPuzzle(0);
  EXPECT_EQ(Shows(ads, "APPLOVIN_INTERSTITIAL_NEWGAME"), 1);
  Settle();
  const QIV::Helpers::QIVAdHelper* helper = QIV::Helpers::QIVAdHelper::Shared();
  ASSERT_NE(helper, nullptr);
  EXPECT_FALSE(helper->fullPresenting) << "the ad played out and closed";
}

TEST_F(AdMoments, BelowTheAdGateNoInterstitialIsShown) {
  StartScene();
  ScriptedMediationService& ads = UseAds(ScriptedMediationService::Script::DismissOnly);
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  Settle();
  PressNextLevel();
  EXPECT_EQ(Shows(ads, "APPLOVIN_INTERSTITIAL_GAMEWON") + Shows(ads, "APPLOVIN_INTERSTITIAL_NEWGAME"), 0);
}

}  // namespace
}  // namespace game::testing
