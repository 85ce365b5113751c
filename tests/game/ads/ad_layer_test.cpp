// The ad layer over the real play scene: the card is the top screen and takes the presses, the
// close button waits for the skip delay, banners sit in the safe area in their network's colour.
// With TILESTACK_AD_SHOTS=DIR set, the frames are written there as PNGs to look at.
#include "sdk/ads/AdLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "engine/headless/HeadlessPlatform.h"
#include "game/support/HeadlessGame.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/AdShapes.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/MemoryEventSink.h"
#include "sdk/services/SdkServices.h"

namespace game::testing {
namespace {
using QIV::Services::AdLayer;
using QIV::Services::AdNetworkConfig;
using QIV::Services::SimulatedAdNetwork;

class AdLayerTest : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Fonts::SetDefaults(engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                               engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    QIV::Services::SdkServices::Use(QIV::Services::MakeMemoryServices(sink));
    StartScene();
    std::string error;
    auto config = AdNetworkConfig::Parse(R"({"init": {"latencyMs": 0},
        "networks": [{"name": "AppLovin", "placement": "al-waterfall", "revenue": 0.0123}],
        "interstitial": {"loadLatencyMs": 0, "skipDelayS": 5, "durationS": 15},
        "rewarded": {"loadLatencyMs": 0, "durationS": 10},
        "banner": {"loadLatencyMs": 0, "networks": ["DT Exchange"]},
        "placements": {"banner-unit": {"networks": []}, "slow-unit": {"loadLatencyMs": 700},
                       "silent-unit": {"reward": "never"}}})",
                                         "test", error);
    ASSERT_TRUE(config) << error;
    config->networks.push_back({"DT Exchange", "dtx", 1, {AdNetworkConfig::Format::Banner}, {}, "undefined"});
    auto clock = std::make_shared<int64_t>(0);
    SimulatedAdNetwork::Environment env;
    env.nowMs = [clock] { return *clock; };
    auto owned = std::make_unique<SimulatedAdNetwork>(*config, env);
    net = owned.get();
    QIV::Services::AdServices::Use(std::move(owned), nullptr);
    layer = &scene->CreateObject("AdLayer").AddComponent<AdLayer>();
    layer->clock = clock;
    net->InitializeSdk("key");
    Step(2);
  }
  void TearDown() override {
    QIV::Services::AdServices::Reset();
    HeadlessGame::TearDown();
  }
  void Shot(const char* name) {
    const char* dir = std::getenv("TILESTACK_AD_SHOTS");
    if (!dir) return;
    engine::HeadlessPlatform platform;
    engine::PlatformConfig config;
    config.width = scene->screen().width;
    config.height = scene->screen().height;
    engine::Scene dummy;
    platform.Init(config, dummy);
    engine::DrawList list;
    scene->CollectDraws(list);
    list.Sort();
    platform.Present(list, scene->camera());
    EXPECT_TRUE(platform.Screenshot(std::string(dir) + "/" + name + ".png"));
  }
  void PressAt(engine::Vec2 screen) {
    scene->input().PushPointerDown(screen);
    Step(1);
    scene->input().PushPointerUp(screen);
    Step(1);
  }
  static engine::Vec2 Centre(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

  QIV::Services::MemoryEventSink* sink = nullptr;
  SimulatedAdNetwork* net = nullptr;
  AdLayer* layer = nullptr;
};

TEST_F(AdLayerTest, TheCardTakesThePressesAndClosesOnlyAfterTheSkipDelay) {
  net->LoadInterstitial("newgame-unit");
  Step(2);
  ASSERT_TRUE(net->IsInterstitialReady("newgame-unit"));
  const size_t tiles = builder().BoardDisplay().size();
  BoardPosition exposed{};
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    // Keeps the last exposed tile found. An exposed one is needed because a press on a covered
    // tile might leave the board unchanged even without the card.
    if (builder().Board().Exposed(p)) exposed = p;
  }
  net->ShowInterstitial("newgame-unit");
  Step(12);
  ASSERT_TRUE(layer->CurrentLayout().card);
  const engine::ScreenStack::Entry* top = engine::ScreenStack::Shared().Top();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name, "Ad");
  EXPECT_FALSE(layer->CurrentLayout().closeShown);
  Shot("interstitial-counting");
  // A press on the board under the card reaches the ad (a click, logged), never a tile.
  PressAt(ToScreen(WorldOf(exposed)));
  Step(2);
  EXPECT_EQ(builder().BoardDisplay().size(), tiles);
  EXPECT_EQ(sink->Count(QIV::Services::ServiceName::AdNetwork, "notice", "onAdClicked"), 1);
  // The close button's place does nothing before the skip delay.
  PressAt(Centre(layer->CurrentLayout().closeRect));
  EXPECT_NE(net->Showing(), nullptr);
  // About 18 frames have passed since the show, or 0.3 s at 60 frames a second; these 300 more
  // carry the clock past the 5 s delay.
  Step(5 * 60);
  ASSERT_TRUE(layer->CurrentLayout().closeShown);
  Shot("interstitial-closable");
  PressAt(Centre(layer->CurrentLayout().closeRect));
  Step(1);
  EXPECT_EQ(net->Showing(), nullptr);
  EXPECT_FALSE(layer->CurrentLayout().card);
  EXPECT_FALSE(engine::ScreenStack::Shared().Contains(layer));
  // Names whatever is still open, so a leftover screen of any kind fails the test, not just the
  // ad.
  for (const auto& e : engine::ScreenStack::Shared().Entries()) ADD_FAILURE() << "still on the stack: " << e.name;
  EXPECT_EQ(sink->Count(QIV::Services::ServiceName::AdNetwork, "notice", "onAdHidden"), 1);
}

TEST_F(AdLayerTest, ALoopThatSleepsWhileNothingMovesWakesForTheNextNotice) {
  Settle();
  net->LoadInterstitial("slow-unit");  // answered 700 ms later
  Step(1);
  // One frame of the 700 ms has gone, leaving about 0.68 s. A larger answer would let a sleeping
  // loop oversleep the notice.
  const double due = scene->SecondsUntilDue();
  EXPECT_GT(due, 0.5);
  EXPECT_LE(due, 0.7);
  // 45 frames are 0.75 s, just past the 700 ms.
  Step(45);
  EXPECT_TRUE(net->IsInterstitialReady("slow-unit"));
}

TEST_F(AdLayerTest, TheBannerSitsInTheSafeAreaAtItsSizeInItsNetworksColour) {
  net->CreateBanner("banner-unit", QIV::Services::AdMediationService::BannerPreset::BottomCenter);
  net->ShowBanner("banner-unit");
  Step(3);
  ASSERT_EQ(layer->CurrentLayout().banners.size(), 1u);
  const auto& strip = layer->CurrentLayout().banners[0];
  const engine::Screen& screen = scene->screen();
  const float dp = QIV::Helpers::QIVUtilities::GetNativeDisplayDensityScale();
  EXPECT_FLOAT_EQ(strip.rect.height, 50 * dp);
  // Screen y grows upwards here, so the safe area's y is its lower edge, where a bottom banner
  // rests.
  EXPECT_FLOAT_EQ(strip.rect.y, screen.safeArea.y);
  EXPECT_GE(strip.rect.x, screen.safeArea.x);
  EXPECT_LE(strip.rect.XMax(), screen.safeArea.XMax());
  EXPECT_EQ(strip.color, AdLayer::NetworkColor(net->VisibleBanners()[0].info.networkName));
  Shot("banner");
  // A rewarded card over it, with its reward bar.
  net->LoadRewardedAd("continue-unit");
  Step(2);
  net->ShowRewardedAd("continue-unit");
  // Four of the rewarded ad's ten seconds, so the bar is caught while the ad is still running.
  Step(4 * 60);
  EXPECT_GT(layer->CurrentLayout().rewardBar.width, 0);
  Shot("rewarded");
}

TEST_F(AdLayerTest, ARewardedAdThatNeverRewardsShowsNoBarAndNeverSaysTheRewardIsEarned) {
  net->LoadRewardedAd("silent-unit");
  Step(2);
  net->ShowRewardedAd("silent-unit");
  Step(12 * 60);  // past the ad's whole length
  ASSERT_TRUE(layer->CurrentLayout().card);
  EXPECT_EQ(layer->CurrentLayout().rewardBar.width, 0);
  EXPECT_EQ(layer->CurrentLayout().rewardText, "no reward with this ad");
}

TEST_F(AdLayerTest, AfterAResizeTheBannerIsDrawnInTheNewSafeAreaInTheVeryNextFrame) {
  net->CreateBanner("banner-unit", QIV::Services::AdMediationService::BannerPreset::BottomCenter);
  net->ShowBanner("banner-unit");
  Step(3);
  const auto& shapes = *scene->Find("AdBanners")->GetComponent<QIV::Services::AdShapes>();
  ASSERT_FALSE(shapes.boxes.empty());
  scene->screen().Set(1280, 600, 96, 0, 40);  // a wider screen: the camera moves and zooms
  // A single frame is the point of the test: with a second one, a banner laid out from the
  // previous camera would go unnoticed.
  Step(1);
  ASSERT_FALSE(shapes.boxes.empty());
  const engine::Rect& drawn = shapes.boxes.back().world;  // the strip's face, in world units
  const engine::Vec2 bottomLeft = scene->camera().WorldToScreenPoint({drawn.x, drawn.y});
  const float dp = QIV::Helpers::QIVUtilities::GetNativeDisplayDensityScale();
  EXPECT_NEAR(bottomLeft.y, scene->screen().safeArea.y + 2 * dp, 0.5f);  // inset by its 2 dp outline
  // The face is the 320 dp strip, or the screen if narrower, less 2 dp of outline on each side. At
  // a scale of 1 that is 320 - 4 = 316 pixels.
  EXPECT_NEAR(drawn.width * scene->camera().PixelsPerUnit(), std::min(1280.0f, 320 * dp) - 4 * dp, 0.5f);
}

}  // namespace
}  // namespace game::testing
