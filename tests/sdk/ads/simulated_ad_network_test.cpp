#include "sdk/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "sdk/ads/SimulatedHeaderBidding.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/MemoryEventSink.h"
#include "sdk/services/SdkServices.h"

namespace {
using QIV::Services::AdError;
using QIV::Services::AdErrorCodeName;
using QIV::Services::AdInfo;
using QIV::Services::AdMediationService;
using QIV::Services::AdNetworkConfig;
using QIV::Services::AdReward;
using QIV::Services::HeaderBid;
using QIV::Services::HeaderBidError;
using QIV::Services::SimulatedAdNetwork;
using QIV::Services::SimulatedHeaderBidding;

// A parse error is reported as a test failure with the parser's message, and the test then goes on
// with a default configuration.
AdNetworkConfig Config(const std::string& json) {
  std::string error;
  auto c = AdNetworkConfig::Parse(json, "test.json", error);
  EXPECT_TRUE(c) << error;
  return c ? *c : AdNetworkConfig{};
}

// A network on a clock the test moves, with every notice written down as one line.
class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    // MakeMemoryServices fills in sink, which is how a test can read the event log later. The
    // services own it, so it must not be used after the Reset in TearDown.
    QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sink);
    QIV::Services::SdkServices::Use(std::move(set));
  }
  void TearDown() override {
    // The network goes before the services, because its operations are logged through them.
    net.reset();
    QIV::Services::SdkServices::Reset();
  }

  void Make(const std::string& json, bool headless = false) {
    SimulatedAdNetwork::Environment env;
    // Reads the member at each call, so changing now moves the network's clock at once.
    env.nowMs = [this] { return now; };
    env.headless = headless;
    // Lets a configuration name a placement by key: settings under KEY_NG apply to the ad unit
    // ng-id.
    env.adUnitOfKey = [](const std::string& key) { return key == "KEY_NG" ? std::string("ng-id") : std::string(); };
    net = std::make_unique<SimulatedAdNetwork>(Config(json), env);
    Listen(net->interstitialEvents, "i");
    Listen(net->rewardedEvents, "r");
    // Rewards are subscribed here because Listen covers only the events that both full-screen
    // formats share.
    subs.push_back(net->rewardedEvents.onAdReceivedReward.Subscribe(
        [this](const std::string& id, const AdReward& r, const AdInfo&) { Note("r reward " + id + " " + r.label); }));
    auto& b = net->bannerEvents;
    subs.push_back(b.onAdLoaded.Subscribe([this](const std::string& id, const AdInfo& i) { Note("b loaded " + id + " " + i.networkName); }));
    subs.push_back(b.onAdLoadFailed.Subscribe([this](const std::string& id, const AdError& e) { Note("b failed " + id + " " + AdErrorCodeName(e.code)); }));
    subs.push_back(b.onAdRevenuePaid.Subscribe([this](const std::string& id, const AdInfo&) { Note("b paid " + id); }));
    subs.push_back(b.onAdClicked.Subscribe([this](const std::string& id, const AdInfo&) { Note("b clicked " + id); }));
    subs.push_back(b.onAdExpanded.Subscribe([this](const std::string& id, const AdInfo&) { Note("b expanded " + id); }));
    subs.push_back(b.onAdCollapsed.Subscribe([this](const std::string& id, const AdInfo&) { Note("b collapsed " + id); }));
    subs.push_back(net->onSdkInitialized.Subscribe([this](const AdMediationService::SdkConfiguration&) { Note("init"); }));
  }
  // The prefix f is captured by value because the callbacks outlive this call. Revenue goes
  // through std::to_string, so it has six decimals: 0.004 is logged as 0.004000.
  void Listen(AdMediationService::FullScreenEvents& e, const std::string& f) {
    subs.push_back(e.onAdLoaded.Subscribe([this, f](const std::string& id, const AdInfo& i) { Note(f + " loaded " + id + " " + i.networkName); }));
    subs.push_back(e.onAdLoadFailed.Subscribe([this, f](const std::string& id, const AdError& x) { Note(f + " failed " + id + " " + AdErrorCodeName(x.code)); }));
    subs.push_back(e.onAdDisplayed.Subscribe([this, f](const std::string& id, const AdInfo&) { Note(f + " displayed " + id); }));
    subs.push_back(e.onAdDisplayFailed.Subscribe([this, f](const std::string& id, const AdError& x, const AdInfo&) { Note(f + " displayFailed " + id + " " + AdErrorCodeName(x.code)); }));
    subs.push_back(e.onAdHidden.Subscribe([this, f](const std::string& id, const AdInfo&) { Note(f + " hidden " + id); }));
    subs.push_back(e.onAdClicked.Subscribe([this, f](const std::string& id, const AdInfo&) { Note(f + " clicked " + id); }));
    subs.push_back(e.onAdRevenuePaid.Subscribe([this, f](const std::string& id, const AdInfo& i) { Note(f + " paid " + id + " " + std::to_string(i.revenue)); }));
  }
  // The stamp is the time of delivery, not the time the notice fell due, so a coarse step in Run
  // gives later stamps.
  void Note(const std::string& line) { notes.push_back(std::to_string(now) + " " + line); }
  // Moves the clock in steps of `step` ms, pumping at each (as frames would).
  void Run(int64_t ms, int64_t step = 10) {
    // Whole steps only, so the total is rounded up: Run(25) with a step of 10 moves the clock 30
    // ms.
    for (int64_t t = 0; t < ms; t += step) {
      now += step;
      net->Pump();
    }
  }
  std::vector<std::string> Take() { return std::exchange(notes, {}); }
  // Takes the clock from 1000 to 1100, the base of the timestamps in the tests below, and discards
  // the init notice. The configured init latency must therefore fit in 100 ms.
  void Start() {
    net->InitializeSdk("key");
    Run(100);
    ASSERT_TRUE(net->IsInitialized());
    Take();
  }

  QIV::Services::MemoryEventSink* sink = nullptr;
  int64_t now = 1000;
  std::unique_ptr<SimulatedAdNetwork> net;
  std::vector<std::string> notes;
  // Subscriptions of delegates of different types, kept until the test ends.
  struct AnySub {
    template <class S>
    AnySub(S&& s) : hold(std::make_shared<S>(std::move(s))) {}
    // A shared_ptr<void> made from a shared_ptr<S> still destroys an S, so each subscription ends
    // properly although its type is forgotten.
    std::shared_ptr<void> hold;
  };
  std::vector<AnySub> subs;
};

// The early load fails at the first pump, 1010, rather than inside the call. Init was asked for at
// 1000 with a 50 ms latency, so it is still pending at 1040 and arrives at 1050.
TEST_F(Sim, RequestsBeforeInitFailAndInitArrivesAfterItsLatency) {
  Make(R"({"init": {"latencyMs": [50, 50]}})");
  net->LoadInterstitial("ng-id");
  net->InitializeSdk("key");
  EXPECT_FALSE(net->IsInitialized());
  Run(40);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1010 i failed ng-id SdkNotInitialized"}));
  Run(10);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1050 init"}));
  EXPECT_TRUE(net->IsInitialized());
}

TEST_F(Sim, AFailedStartNeverReportsReady) {
  Make(R"({"init": {"latencyMs": 10, "fails": true}})");
  net->InitializeSdk("key");
  // Far beyond the 10 ms latency, so a late ready notice would show up.
  Run(1000);
  EXPECT_FALSE(net->IsInitialized());
  EXPECT_TRUE(Take().empty());
}

TEST_F(Sim, ScriptedOutcomesInOrderThenTheFillRate) {
  // The placement is named by its configuration key; its script runs before the fill rate (0).
  Make(R"({"init": {"latencyMs": 0},
           "networks": [{"name": "AppLovin", "revenue": 0.01}, {"name": "QIVCustomAds", "weight": 0}],
           "interstitial": {"fillRate": 0, "loadLatencyMs": [100, 100], "skipDelayS": 0},
           "placements": {"KEY_NG": {"script": ["fill", "nofill", "fail:NetworkTimeout", "fill:QIVCustomAds"]}}})");
  Start();
  std::vector<std::string> got;
  // Four loads use up the script, and the fifth falls back to the fill rate of 0 and gets NoFill.
  for (int i = 0; i < 5; ++i) {
    net->LoadInterstitial("ng-id");
    Run(100);
    // Cuts off the timestamp, since rounds that show an ad take longer than rounds that fail.
    for (auto& line : Take()) got.push_back(line.substr(line.find(' ') + 1));
    if (net->IsInterstitialReady("ng-id")) {
      net->ShowInterstitial("ng-id");  // the unit holds one ad: free it for the next load
      Run(200);
      // Allowed at once because skipDelayS is 0; the next Run delivers the hidden notice, and Take
      // throws it away.
      net->UserClose();
      Run(10);
      Take();
    }
  }
  EXPECT_EQ(got, (std::vector<std::string>{"i loaded ng-id AppLovin", "i failed ng-id NoFill",
                                           "i failed ng-id NetworkTimeout", "i loaded ng-id QIVCustomAds",
                                           "i failed ng-id NoFill"}));
}

TEST_F(Sim, OneAdPerUnitAndItExpires) {
  Make(R"({"init": {"latencyMs": 0}, "interstitial": {"loadLatencyMs": 100, "expireAfterS": 60}})");
  Start();
  net->LoadInterstitial("a");
  net->LoadInterstitial("a");  // one request at a time
  Run(100);
  EXPECT_EQ(Take().size(), 1u);
  net->LoadInterstitial("a");  // answers with the ad it holds, at once
  Run(10);
  EXPECT_EQ(Take().size(), 1u);
  EXPECT_TRUE(net->IsInterstitialReady("a"));
  // The clock goes from 1210 to 60210, still inside the 60 seconds; the next Run ends at 61210,
  // just past the expiry.
  Run(59'000, 1000);  // loaded at 1200, expires at 61200
  EXPECT_TRUE(net->IsInterstitialReady("a"));
  Run(1000);
  EXPECT_FALSE(net->IsInterstitialReady("a"));
}

TEST_F(Sim, ASecondShowIsRefusedWhileOneIsUpAndCloseWaitsForTheSkipDelay) {
  Make(R"({"init": {"latencyMs": 0}, "networks": [{"name": "AppLovin", "revenue": 0.004}],
           "interstitial": {"loadLatencyMs": 10, "skipDelayS": 5}})");
  Start();
  net->LoadInterstitial("a");
  net->LoadInterstitial("b");
  Run(10);
  Take();
  net->ShowInterstitial("a");
  net->ShowInterstitial("b");
  // Both shows are called at 1110 and their outcomes arrive 100 ms later, at 1210.
  Run(100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1210 i displayed a", "1210 i paid a 0.004000",
                                              "1210 i displayFailed b FullscreenAdAlreadyShowing"}));
  EXPECT_TRUE(net->IsInterstitialReady("b"));  // the refused one keeps its ad
  EXPECT_FALSE(net->UserClose());
  // The skip delay counts from the show call, not from the displayed notice: 1110 plus 5000 is
  // 6110, exactly where this Run ends. The hidden notice follows at the next pump, 6120.
  Run(4'900);
  EXPECT_TRUE(net->UserClose());
  Run(10);
  EXPECT_EQ(Take(), (std::vector<std::string>{"6120 i hidden a"}));
  EXPECT_EQ(net->Showing(), nullptr);
  net->ShowInterstitial("nothing-loaded");
  Run(100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"6220 i displayFailed nothing-loaded FullscreenAdNotReady"}));
}

// One combination of reward timing and closing time, with the notices it should produce.
struct RewardCase {
  const char* reward;
  double closeAfterS;  // automatic close
  std::vector<std::string> tail;  // notices after displayed and paid
};

class RewardTiming : public Sim, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTiming, RewardComesWhereTheFileSays) {
  const RewardCase& c = GetParam();
  Make(std::string(R"({"init": {"latencyMs": 0}, "rewarded": {"loadLatencyMs": 10, "durationS": 10, "skipDelayS": 2,
                      "rewardAfterCloseMs": 5, "rewardLabel": "coins", "reward": ")") + c.reward +
       R"(", "autoCloseAfterS": )" + std::to_string(c.closeAfterS) + "}}");
  Start();
  net->LoadRewardedAd("rc");
  Run(10);
  Take();
  net->ShowRewardedAd("rc");
  // Steps of 5 ms are needed to see the reward at 13115; steps of 10 would log it at 13120.
  Run(20'000, 5);
  std::vector<std::string> got = Take();
  ASSERT_GE(got.size(), 2u);
  // Drops the displayed and paid notices, which are the same in every case.
  got.erase(got.begin(), got.begin() + 2);
  EXPECT_EQ(got, c.tail);
}

// The countdown ends at 1110 + 10000 = 11110. Closing after 12 s falls at 13110, and the 5 ms wait
// puts an after_close reward at 13115. Closing after 3 s falls at 4110, past the 2 s skip delay
// but before the countdown ends.
INSTANTIATE_TEST_SUITE_P(
    Sim, RewardTiming,
    // Shown at 1110 for a 10 s countdown.
    ::testing::Values(RewardCase{"before_close", 12, {"11110 r reward rc coins", "13110 r hidden rc"}},
                      RewardCase{"after_close", 12, {"13110 r hidden rc", "13115 r reward rc coins"}},
                      RewardCase{"never", 12, {"13110 r hidden rc"}},
                      // Closed before its countdown ended: no reward, whatever the timing.
                      RewardCase{"before_close", 3, {"4110 r hidden rc"}},
                      RewardCase{"after_close", 3, {"4110 r hidden rc"}}));

TEST_F(Sim, AnAdOfNoLengthStillDisplaysBeforeItRewardsAndCloses) {
  Make(R"({"init": {"latencyMs": 0}, "networks": [{"name": "N", "revenue": 0}],
           "rewarded": {"loadLatencyMs": 0, "durationS": 0, "autoCloseAfterS": 0, "rewardLabel": "x"}})");
  Start();
  net->LoadRewardedAd("rc");
  Run(10);
  Take();
  // Shown at 1110 with nothing to wait for, yet reward and close hold back until the display at
  // 1210. All four notices share that stamp, so only their order tells them apart.
  net->ShowRewardedAd("rc");
  Run(500);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1210 r displayed rc", "1210 r paid rc 0.000000", "1210 r reward rc x",
                                              "1210 r hidden rc"}));
}

TEST_F(Sim, HeadlessRunsCloseThemselvesOnceTheCloseIsAllowed) {
  Make(R"({"init": {"latencyMs": 0}, "headlessAutoCloseAfterS": 6, "rewarded": {"loadLatencyMs": 10, "durationS": 15}})",
       true);
  Start();
  net->LoadRewardedAd("rc");
  Run(10);
  net->ShowRewardedAd("rc");
  // Nobody calls UserClose here, so the ad can end only by itself. Shown at 1110, it runs 15 s to
  // 16110, where the reward comes before the close.
  Run(20'000, 5);
  const std::vector<std::string> got = Take();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[got.size() - 2], "16110 r reward rc reward");  // the full 15 s, not 6
  EXPECT_EQ(got.back(), "16110 r hidden rc");
}

TEST_F(Sim, AHigherBidWinsTheNextLoadOnly) {
  Make(R"({"init": {"latencyMs": 0}, "networks": [{"name": "AppLovin", "revenue": 0.01}],
           "interstitial": {"loadLatencyMs": 10}})");
  Start();
  // The bid of 0.05 beats AppLovin's 0.01, so the load is credited to amazon_marketplace. The
  // first load uses the bid up, and the second goes back to AppLovin.
  net->SetInterstitialLocalExtraParameter("ng", "amazon_ad_response", HeaderBid{"slot-ng", "b1", 0.05, 320, 480});
  net->LoadInterstitial("ng");
  Run(10);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1110 i loaded ng amazon_marketplace"}));
  net->ShowInterstitial("ng");
  // This configuration sets no skip delay, so the wait has to outlast the default of 5 s before
  // UserClose can work.
  Run(6'000);
  net->UserClose();
  Run(10);
  Take();
  net->LoadInterstitial("ng");
  Run(10);
  // Removes a four-digit time and its space; this works because the clock is still at 7130.
  EXPECT_EQ(Take().back().substr(5), "i loaded ng AppLovin");
}

TEST_F(Sim, BannerLoadsWhenShownPaysOncePerAdAndRefreshes) {
  Make(R"({"init": {"latencyMs": 0}, "networks": [{"name": "DT Exchange", "revenue": 0}],
           "banner": {"loadLatencyMs": 100, "refreshS": 30, "expandedForS": 1}})");
  Start();
  net->CreateBanner("ban", AdMediationService::BannerPreset::BottomCenter);
  net->StartBannerAutoRefresh("ban");
  Run(1000);
  EXPECT_TRUE(Take().empty());  // created hidden: nothing loads yet
  // Shown at 2100 and loaded 100 ms later, at 2200, which is also where the 30 s refresh period
  // starts.
  net->ShowBanner("ban");
  Run(100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"2200 b loaded ban DT Exchange", "2200 b paid ban"}));
  Run(30'100, 100);  // refreshed at 32200, loaded 100 ms later
  EXPECT_EQ(Take(), (std::vector<std::string>{"32300 b loaded ban DT Exchange", "32300 b paid ban"}));
  net->UserClickBanner("ban");
  // The click at 32300 is reported at the next pump, 32400. The 1 s expansion counts from the
  // click itself, so the collapse comes at 33300.
  Run(1000, 100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"32400 b clicked ban", "32400 b expanded ban", "33300 b collapsed ban"}));
  net->HideBanner("ban");
  Run(60'000, 1000);
  EXPECT_TRUE(Take().empty());  // no refresh while hidden
  net->DestroyBanner("ban");
  EXPECT_TRUE(net->VisibleBanners().empty());
}

TEST_F(Sim, BannerRefreshPausesInTheBackgroundAndStartsAfreshOnReturn) {
  Make(R"({"init": {"latencyMs": 0}, "networks": [{"name": "DT Exchange", "revenue": 0}],
           "banner": {"loadLatencyMs": 100, "refreshS": 30}})");
  Start();
  net->CreateBanner("ban", AdMediationService::BannerPreset::BottomCenter);
  net->StartBannerAutoRefresh("ban");
  net->ShowBanner("ban");
  Run(100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1200 b loaded ban DT Exchange", "1200 b paid ban"}));
  Run(20'000, 100);
  net->SetAppInForeground(false);
  Run(120'000, 1000);
  EXPECT_TRUE(Take().empty()) << "nothing loads or pays without focus";
  net->SetAppInForeground(true);  // at 141200: a whole interval from here, not the 10 s left before
  Run(29'000, 1000);
  EXPECT_TRUE(Take().empty());
  Run(2'000, 100);
  EXPECT_EQ(Take(), (std::vector<std::string>{"171300 b loaded ban DT Exchange", "171300 b paid ban"}));
}

TEST_F(Sim, TheSameSeedFillsTheSameWay) {
  const std::string json = R"({"seed": 42, "init": {"latencyMs": 0},
      "networks": [{"name": "A", "weight": 3, "revenue": [0.001, 0.02]}, {"name": "B", "weight": 1, "revenue": 0.5}],
      "interstitial": {"fillRate": 0.5, "loadLatencyMs": [10, 300]}})";
  // Make creates a new network, which starts again from seed 42. The clock is set back to 1000 as
  // well, because the compared lines include their timestamps.
  auto run = [&] {
    Make(json);
    now = 1000;
    Start();
    std::vector<std::string> all;
    for (int i = 0; i < 20; ++i) {
      // A new unit each time, so no load is answered with an ad already held. The 300 ms run
      // covers the longest latency, so each answer arrives before the next request.
      net->LoadInterstitial("u" + std::to_string(i));
      Run(300);
    }
    for (auto& l : Take()) all.push_back(l);
    return all;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
  int fills = 0;
  for (const auto& l : first) fills += l.find(" loaded ") != std::string::npos;
  // With a fill rate of 0.5, about 10 of 20 loads should fill. The wide limits, 4 to 16, only rule
  // out a rate that is ignored.
  EXPECT_GT(fills, 3);
  EXPECT_LT(fills, 17);
}

TEST_F(Sim, EveryOperationIsInTheEventLog) {
  Make(R"({"init": {"latencyMs": 0}})");
  Start();
  net->LoadInterstitial("a");
  Run(2000);
  int calls = 0, notices = 0;
  for (const auto& r : sink->Records()) {
    EXPECT_EQ(r.service, QIV::Services::ServiceName::AdNetwork);
    // The comparison adds 1 for a match and 0 otherwise. Pumping adds no records of its own, or
    // these totals would grow with the 2000 ms run.
    calls += std::string(r.type) == "call";
    notices += std::string(r.type) == "notice";
  }
  EXPECT_EQ(calls, 2);    // InitializeSdk, LoadInterstitial
  EXPECT_EQ(notices, 2);  // onSdkInitialized, onAdLoaded
}

// A setting is logged when its value changes (a new banner starts from none); what the network
// decides on its own only at the debug level.
TEST_F(Sim, SettingsAreLoggedWhenTheyChangeAndTheNetworksOwnStepsAtDebugLevel) {
  Make(R"({"init": {"latencyMs": 0}})");
  Start();
  sink->Clear();
  net->SetDoNotSell(false);
  net->SetDoNotSell(false);
  net->SetDoNotSell(true);
  net->SetTargetingKeywords({"a", "b"});
  net->SetTargetingKeywords({"a", "b"});
  net->SetExtraParameter("k", "v");
  net->SetExtraParameter("k", "v");
  net->SetExtraParameter("j", "v");
  net->SetDataProcessingOptions({"LDU"}, 1, 1000);
  net->SetDataProcessingOptions({"LDU"}, 1, 1000);
  net->SetDataProcessingOptions({"LDU"}, 0, 0);
  for (int banner = 0; banner < 2; ++banner) {
    net->CreateBanner("bn", AdMediationService::BannerPreset::BottomCenter);
    net->SetBannerExtraParameter("bn", "k", "v");
    net->SetBannerExtraParameter("bn", "k", "v");
  }
  using QIV::Services::ServiceName;
  EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "call", "SetDoNotSell"), 2);
  EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "call", "SetTargetingKeywords"), 1);
  EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "call", "SetExtraParameter"), 2);
  EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "call", "SetDataProcessingOptions"), 2);
  EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "call", "SetBannerExtraParameter"), 2);

  const engine::LogLevel level = engine::Log::Level();
  for (const engine::LogLevel at : {engine::LogLevel::Info, engine::LogLevel::Debug}) {
    engine::Log::SetLevel(at);
    sink->Clear();
    net->LoadInterstitial(at == engine::LogLevel::Info ? "a" : "b");
    Run(2000);
    EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "notice", "onAdLoaded"), 1);
    EXPECT_EQ(sink->Count(ServiceName::AdNetwork, "network") > 0, at == engine::LogLevel::Debug);
  }
  engine::Log::SetLevel(level);
}

// --- header bidding ---

TEST(SimulatedHeaderBiddingTest, AnswersAsTheSlotSaysAndNeverAfterRelease) {
  int64_t now = 0;
  AdNetworkConfig c = Config(R"({"headerBidding": {"defaults": {"bidRate": 1, "errorRate": 0, "latencyMs": 100, "price": 0.02},
      "slots": {"quiet": {"noAnswerRate": 1}, "KEY_FAIL": {"bidRate": 0, "errorRate": 1, "errorCode": 3, "errorMessage": "bad"}}}})");
  // The fail-slot request gets its settings from KEY_FAIL through this lookup, while plain and
  // dropped use the defaults.
  SimulatedHeaderBidding bidder(c, [&] { return now; },
                                [](const std::string& k) { return k == "KEY_FAIL" ? std::string("fail-slot") : std::string(); });
  bidder.Initialize("key");
  std::vector<std::string> got;
  // The callbacks run after this lambda has returned, so slot is copied while got is shared by
  // reference.
  auto request = [&](const std::string& slot) {
    auto r = bidder.CreateVideoRequest(320, 480, slot);
    r->SetSuccessCallback([&got, slot](const HeaderBid& b) { got.push_back(slot + " bid " + std::to_string(b.pricePoint)); });
    r->SetFailureCallback([&got, slot](const HeaderBidError& e) { got.push_back(slot + " error " + e.message); });
    r->LoadAd();
    return r;
  };
  auto a = request("plain"), b = request("quiet"), f = request("fail-slot"), d = request("dropped");
  d->ReleaseFetchManager();
  // All requests started at 0 with a latency of 100, so nothing may arrive at 99 and both answers
  // are due at 100.
  EXPECT_EQ(bidder.MillisUntilNextAnswer(), 100);
  now = 99;
  bidder.Pump();
  EXPECT_TRUE(got.empty());
  now = 100;
  bidder.Pump();
  EXPECT_EQ(got, (std::vector<std::string>{"plain bid 0.020000", "fail-slot error bad"}));
  // Even this much later, the quiet slot has not answered and the released request stays silent.
  // The -1 below means that no answer is pending.
  now = 1'000'000;
  bidder.Pump();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(bidder.MillisUntilNextAnswer(), -1);
}

// --- the file ---

TEST(AdNetworkConfigTest, BadMembersKeepTheirDefaultsAndSpecialRevenuesRead) {
  std::string error;
  auto c = AdNetworkConfig::Parse(R"({"interstitial": {"fillRate": 2, "loadLatencyMs": [500, 100], "skipDelayS": "x"},
      "networks": [{"name": "N", "revenue": {"sequence": [0, -0.5, "NaN", "Infinity", 1e300]}}, {"weight": 3}],
      "placements": {"": {}, "ok": {"fillRate": 0.25}}, "typo": 1})",
                                  "f.json", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->interstitial.fillRate, 1);
  // The range is given backwards, so neither of its numbers is used and the default minimum of 300
  // stays.
  EXPECT_EQ(c->interstitial.loadLatencyMs.min, 300);
  EXPECT_EQ(c->interstitial.skipDelayS, 5);
  ASSERT_EQ(c->networks.size(), 1u);  // the nameless one is left out
  // Odd revenues are kept as written, negative and huge ones included. NaN and Infinity are given
  // as strings because JSON has no such numbers, and NaN needs isnan because it never equals
  // itself.
  const auto& v = c->networks[0].revenue.values;
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[1], -0.5);
  EXPECT_TRUE(std::isnan(v[2]));
  EXPECT_TRUE(std::isinf(v[3]));
  EXPECT_EQ(v[4], 1e300);
  EXPECT_EQ(c->placements.count(""), 0u);
  // A fill rate set directly on a placement reaches its rewarded format too.
  EXPECT_EQ(c->placements.at("ok").rewarded.fillRate, 0.25);
}

TEST(AdNetworkConfigTest, RefusesWhatIsNotAnObjectOrTooDeep) {
  std::string error;
  EXPECT_FALSE(AdNetworkConfig::Parse("[1]", "f", error));
  EXPECT_FALSE(AdNetworkConfig::Parse("{", "f", error));
  // The brackets are balanced, so this text is refused for its shape and not for a syntax error.
  // The message must carry the name passed to Parse, here f.
  EXPECT_FALSE(AdNetworkConfig::Parse(std::string(100, '[') + std::string(100, ']'), "f", error));
  EXPECT_NE(error.find("f:"), std::string::npos);
}

}  // namespace
