// The ad helper on hand-driven services: the prefetch and its bids, retries, the stale sweep,
// showing, rewarded outcomes, the banner and the on-resume rules.
#include <cmath>
#include <limits>

#include "sdk/helpers/QIVDebug.h"
#include "tests/sdk/support/AdHelperFixture.h"

namespace tilestack::testing {
namespace {

using QIV::Helpers::QIVAdHelper;
using QIV::Helpers::RewardedResult;
using QIV::Services::HeaderBidRequest;

// Adds nothing to the fixture; it gives the plain tests their suite name and the parameterized
// suites below a common base.
class AdHelper : public AdHelperFixture {};

TEST_F(AdHelper, PrefetchRequestsEveryPlacementInOrderWithOneBidEachForTheTwoBidSlots) {
  Started();
  // The bid placements wait for their bids; the others load at once, interstitials first.
  EXPECT_EQ(Calls("Load"), (std::vector<std::string>{"LoadInterstitial or", "LoadRewardedAd rc", "LoadRewardedAd r2",
                                                     "LoadRewardedAd rx"}));
  // An assertion, since the loop and the answers below index both entries.
  ASSERT_EQ(bidding.started.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const HeaderBidRequest& r = *bidding.started[i];
    EXPECT_EQ(r.kind(), HeaderBidRequest::Kind::Video);
    EXPECT_EQ(r.width(), 320);
    EXPECT_EQ(r.height(), 480);
    EXPECT_EQ(r.slotId(), i == 0 ? "hb-ng" : "hb-gw");
  }
  // All six count as requested, even ng and gw, whose mediation load is still held back: the state
  // changes when the fetch begins, not when the load goes out.
  for (const char* id : {"or", "ng", "gw", "rc", "r2", "rx"}) {
    EXPECT_EQ(Entry(id, "cReqOrigin"), "cold_launch_prefetch") << id;
    EXPECT_EQ(Entry(id, "cState"), "requested") << id;
  }
  EXPECT_EQ(hooks->startupsFinished, 1);

  // A bid and a bidding error both reach the load.
  mediation.calls.clear();
  bidding.started[0]->Answer(QIV::Services::HeaderBid{"hb-ng", "bid-1", 0.02, 320, 480});
  QIV::Services::HeaderBidError error;
  error.message = "no bid";
  bidding.started[1]->Answer(error);
  // The answer has to be attached before the load it belongs to, since a load sent first would go
  // out without it. A bid and an error go in under different keys, and either one releases the
  // load.
  EXPECT_EQ(mediation.calls, (std::vector<std::string>{"SetInterstitialLocalExtraParameter ng amazon_ad_response",
                                                        "LoadInterstitial ng",
                                                        "SetInterstitialLocalExtraParameter gw amazon_ad_error",
                                                        "LoadInterstitial gw"}));

  // After the close the reload goes straight to the mediation service.
  Loaded("ng");
  ASSERT_TRUE(ads->ShowFull("ng", true));
  Displayed("ng", Info("ng"));
  mediation.calls.clear();
  Hidden("ng", Info("ng"));
  EXPECT_EQ(Count("LoadInterstitial ng"), 1);
  EXPECT_EQ(Entry("ng", "cReqOrigin"), "ad_dismissed");
  // The count is unchanged, so the reload asked for no new bid.
  EXPECT_EQ(bidding.started.size(), 2u);
}

// A bidding service that never answers holds no load for good, and a late answer loads nothing twice.
TEST_F(AdHelper, AnUnansweredBidLetsTheLoadGoAheadAndALateAnswerIsDropped) {
  Started();
  ASSERT_EQ(bidding.started.size(), 2u);
  mediation.calls.clear();
  Pass(static_cast<double>(QIVAdHelper::BID_TIMEOUT_SECONDS) - 1);
  bidding.started[1]->Answer(QIV::Services::HeaderBid{"hb-gw", "bid-1", 0.02, 320, 480});  // in time
  EXPECT_EQ(Count("LoadInterstitial gw"), 1);
  EXPECT_EQ(Count("LoadInterstitial ng"), 0) << "still waiting for its bid";
  Pass(1.5);
  EXPECT_EQ(Count("LoadInterstitial ng"), 1) << "went ahead without a bid";
  EXPECT_EQ(Count("SetInterstitialLocalExtraParameter ng amazon_ad_response"), 0);
  bidding.started[0]->Answer(QIV::Services::HeaderBid{"hb-ng", "bid-2", 0.02, 320, 480});
  EXPECT_EQ(Count("LoadInterstitial ng"), 1);
  EXPECT_EQ(Count("LoadInterstitial gw"), 1) << "the answered one is not loaded again";
}

TEST_F(AdHelper, BelowTheAdGateOnlyRewardedAdsLoad) {
  // Set before the start, because the prefetch that reads the gate runs there.
  hooks->gate = false;
  Started();
  EXPECT_EQ(Calls("Load"), (std::vector<std::string>{"LoadRewardedAd rc", "LoadRewardedAd r2", "LoadRewardedAd rx"}));
  EXPECT_TRUE(bidding.started.empty());
  EXPECT_FALSE(ads->ShowFull("ng", true));
  // With the gate open, a show with nothing loaded starts a fetch. Below the gate it does not, so
  // the state stays as it was before any request.
  EXPECT_EQ(Entry("ng", "cState"), "never_requested");
}

TEST_F(AdHelper, ForceOffRequestsNothing) {
  QIV::Helpers::QIVDebug::SetAdsMode(QIV::Helpers::QIVDebug::AdsMode::ForceOff);
  Started();
  // Even the forced forms of both calls must respect the mode.
  ads->RestartBanners(true);
  ads->RefreshStaleFullsSkipCheck(true);
  EXPECT_TRUE(Calls("Load").empty());
  EXPECT_TRUE(Calls("CreateBanner").empty());
  EXPECT_FALSE(ads->IsRewardedReady("rc"));
}

TEST_F(AdHelper, PlacementsWithoutAUsableIdAreLeftOutAndTheOthersStand) {
  hooks->interstitials = {"or", "", "gw", "gw"};
  // An id may stand once across both lists: the empty one and the second gw go, and "or" is
  // dropped here because an interstitial already holds it.
  hooks->rewarded = {"rc", "or", "rx"};
  MakeHelper();
  EXPECT_EQ(ads->InterstitialIds(), (std::vector<std::string>{"or", "gw"}));
  EXPECT_EQ(ads->RewardedIds(), (std::vector<std::string>{"rc", "rx"}));
  Started();
  EXPECT_EQ(Calls("Load"), (std::vector<std::string>{"LoadInterstitial or", "LoadRewardedAd rc", "LoadRewardedAd rx"}));
  EXPECT_FALSE(ads->ShowFull("", true));
}

TEST_F(AdHelper, ThreeFailuresGiveTwoRetriesElevenSecondsApartThenSilence) {
  Started();
  for (int failure = 1; failure <= 2; ++failure) {
    mediation.calls.clear();
    Failed("rc");
    EXPECT_EQ(Entry("rc", "cState"), "load_fail");
    // The note joins the error code and the message, and the message part stops after 15
    // characters.
    EXPECT_EQ(Entry("rc", "cNotes"), "NoFill|No fill for thi");
    // 10.9 and then 0.2 seconds bracket the delay: nothing yet at 10.9, one load by 11.1.
    Pass(10.9);
    EXPECT_EQ(Count("LoadRewardedAd rc"), 0) << "failure " << failure;
    Pass(0.2);
    EXPECT_EQ(Count("LoadRewardedAd rc"), 1) << "failure " << failure;
    EXPECT_EQ(Entry("rc", "cReqOrigin"), "failed_to_load");
  }
  mediation.calls.clear();
  Failed("rc");
  Pass(60);
  EXPECT_EQ(Count("LoadRewardedAd rc"), 0) << "no third retry";
  // The count holds failures, not retries, so it reads 3 after two retries.
  EXPECT_EQ(ads->FullLoadFailCount("rc"), 3);

  // It does not stay empty for the session: the next sweep asks again, and a load resets the count.
  ads->RefreshStaleFullsSkipCheck(true);
  EXPECT_EQ(Count("LoadRewardedAd rc"), 1);
  EXPECT_EQ(Entry("rc", "cReqOrigin"), "refresh_stale");
  Loaded("rc");
  EXPECT_EQ(ads->FullLoadFailCount("rc"), 0);
}

TEST_F(AdHelper, LosingFocusDropsPendingRetries) {
  Started();
  Failed("rx");
  ads->HandleOnApplicationFocusFalse();
  mediation.calls.clear();
  // Well past the eleven seconds, so a retry that survived the loss of focus would have shown
  // itself.
  Pass(20);
  EXPECT_EQ(Count("LoadRewardedAd rx"), 0);
}

// One age per placement, in seconds since the load. The limits are exclusive: ng is still kept at
// 3600 and refreshed at 3601, while "or" has a longer limit of 14400.
struct StaleCase {
  const char* id;
  int64_t ageSeconds;
  bool refreshed;
};

class StaleSweep : public AdHelper, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleSweep, RefreshesOnlyAdsOlderThanTheirLimit) {
  const StaleCase c = GetParam();
  Started();
  for (const char* id : {"or", "ng", "gw", "rc", "r2", "rx"}) Loaded(id);
  mediation.calls.clear();
  engine::EpochClock::Advance(c.ageSeconds * 1000);
  ads->RefreshStaleFullsSkipCheck(false);
  const std::string load = std::string(IsRewarded(c.id) ? "LoadRewardedAd " : "LoadInterstitial ") + c.id;
  EXPECT_EQ(Count(load), c.refreshed ? 1 : 0);
  if (c.refreshed) {
    EXPECT_EQ(Entry(c.id, "cReqOrigin"), "refresh_stale");
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, StaleSweep,
                         ::testing::Values(StaleCase{"ng", 3600, false}, StaleCase{"ng", 3601, true},
                                           StaleCase{"rc", 3601, true}, StaleCase{"or", 3601, false},
                                           StaleCase{"or", 14400, false}, StaleCase{"or", 14401, true}));

TEST_F(AdHelper, ASweepWithinThirtySecondsOfTheLastDoesNothingUnlessTold) {
  Started();
  Loaded("gw");
  // One millisecond short of thirty seconds, so the unforced sweep below is still too early even
  // though gw has nothing loaded.
  engine::EpochClock::Advance(29'999);
  Failed("gw");  // holds nothing now, with a retry waiting
  ads->HandleOnApplicationFocusFalse();  // the retry is dropped
  mediation.calls.clear();
  ads->RefreshStaleFullsSkipCheck(false);
  EXPECT_EQ(Count("LoadInterstitial gw"), 0);
  ads->RefreshStaleFullsSkipCheck(true);
  EXPECT_EQ(Count("LoadInterstitial gw"), 1);
}

TEST_F(AdHelper, AnInterstitialShowReportsInOrder) {
  Started();
  Loaded("ng");
  log.clear();
  ASSERT_TRUE(ads->ShowFull("ng", true));
  EXPECT_TRUE(ads->fullPresenting);
  EXPECT_EQ(Count("ShowInterstitial ng"), 1);
  Displayed("ng", Info("ng"));
  Pass(2.1);
  // Cleared so that front() below is the first call made by the close itself.
  mediation.calls.clear();
  Hidden("ng", Info("ng"));
  EXPECT_FALSE(ads->fullPresenting);
  // The impression is booked before the game's delegate hears of the ad, and on closing the
  // request for the next ad is booked before the dismissal is passed on. Code that listens to
  // these delegates may rely on that order.
  EXPECT_EQ(log, (std::vector<std::string>{"state cAdShouldShow ng", "fill", "general imp full", "full impression",
                                           "del shown ng", "state cAdDidShow ng", "state cAdDidShow2Sec ng",
                                           "general req full", "del dismissed ng", "state cAdClosed ng"}));
  EXPECT_EQ(mediation.calls.front(), "UpdateBannerPosition bn bottom") << "the banner is put back first";
  EXPECT_EQ(ads->LastNonRewardedFullImpTimestamp(), NOON);
}

TEST_F(AdHelper, AnAdClosedWithinTwoSecondsHasNoTwoSecondEvent) {
  Started();
  Loaded("gw");
  ASSERT_TRUE(ads->ShowFull("gw", true));
  Displayed("gw", Info("gw"));
  Pass(1.9);
  Hidden("gw", Info("gw"));
  // Carries the time past two seconds after the close: closing has to cancel the pending report,
  // not merely come before it.
  Pass(5);
  EXPECT_EQ(Logged("state cAdDidShow2Sec gw"), 0);
}

TEST_F(AdHelper, AProbeShowsNothingAndAShowOfNothingLoadedFetches) {
  Started();
  Loaded("gw");
  log.clear();
  // The result says whether a show was started, not whether one could be, so a probe returns false
  // even with gw loaded.
  EXPECT_FALSE(ads->ShowFull("gw", false));
  EXPECT_EQ(Count("ShowInterstitial gw"), 0);
  EXPECT_EQ(Logged("state cAdShouldShow gw"), 0);
  mediation.calls.clear();
  EXPECT_FALSE(ads->ShowFull("ng", true));
  // The load goes out at once, although the bid asked for at the start has not been answered in
  // this test.
  EXPECT_EQ(Count("LoadInterstitial ng"), 1);
  EXPECT_EQ(Entry("ng", "cReqOrigin"), "should_show_was_null_or_not_ready");
  // gw is still loaded, so this value of the mediator alone blocks its show.
  ads->mediator = "NOT_SET";
  EXPECT_FALSE(ads->ShowFull("gw", true));
  EXPECT_FALSE(ads->IsRewardedReady("rc"));
}

TEST_F(AdHelper, NetworkAdUnitIds) {
  MakeHelper();
  const struct {
    const char* network;
    const char* id;
    // Which id is reported depends on the network: the placement's bid slot, the placement's own
    // id, the network's id behind a fixed prefix, or the network's id as it is.
    const char* expected;
  } cases[] = {{"AMAZON_MARKETPLACE", "ng", "hb-ng"},
               {"APPLOVIN_EXCHANGE", "ng", "ng"},
               {"QIVCustomAds", "ng", "QIVAppLovinCustomAd-INTER-net-1"},
               {"Google AdMob", "ng", "net-1"}};
  for (const auto& c : cases) EXPECT_EQ(ads->NetworkAdUnitIdFromMaxAdInfo(Info(c.id, c.network)), c.expected) << c.network;
}

TEST_F(AdHelper, RevenueThatCannotBeCountedIsReportedAsAFault) {
  MakeHelper();
  // Zero is a valid amount. 1e300 is finite yet still a fault, so a check for NaN and infinity
  // alone would not be enough.
  const double values[] = {0.004, 0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           1e300};
  for (double v : values) {
    QIV::Services::AdInfo info = Info("ng");
    info.revenue = v;
    ads->ALOnRevenuePaid("ng", info);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"revenue ng 0.004 exact", "revenue ng 0 exact", "revenue fault",
                                           "revenue fault", "revenue fault"}));
}

// ---- Rewarded ----

class Host : public engine::Component {};

struct RewardedCase {
  const char* name;
  const char* network;
  std::vector<const char*> notices;  // displayed, reward, hidden, failed
  RewardedResult result;
  // What the game is told, in order; empty when it must hear nothing at all.
  std::vector<const char*> delegates;
};

class Rewarded : public AdHelper, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(Rewarded, TheGameLearnsWhatHappened) {
  const RewardedCase& c = GetParam();
  Started();
  Loaded("rc", Info("rc", c.network, "blocker-7"));
  log.clear();
  Host& host = scene->CreateObject("Host").AddComponent<Host>();
  // Starts as Rewarded, so a Closed or Failed outcome can only have been written by the routine.
  RewardedResult result = RewardedResult::Rewarded;
  bool done = false;
  // The lambda captures nothing and takes references as parameters. The lambda object is a
  // temporary that is gone while the coroutine is still suspended, so captures would dangle; the
  // parameters live in the coroutine's frame and refer to locals of this test.
  host.StartRoutine([](RewardedResult& r, bool& d) -> engine::Routine {
    co_await QIVAdHelper::WatchRewarded("rc", r);
    d = true;
  }(result, done));
  const QIV::Services::AdInfo info = Info("rc", c.network, "blocker-7");
  for (const char* n : c.notices) {
    const std::string notice = n;
    if (notice == "displayed") Displayed("rc", info);
    if (notice == "reward") mediation.rewardedEvents.onAdReceivedReward.Raise("rc", QIV::Services::AdReward{"coins", 5}, info);
    if (notice == "hidden") Hidden("rc", info);
    if (notice == "failed") mediation.rewardedEvents.onAdDisplayFailed.Raise("rc", QIV::Services::AdError{}, info);
    // Gives the waiting routine time to run between two notices, as it would between real
    // callbacks.
    Pass(0.1);
  }
  Pass(0.1);
  ASSERT_TRUE(done) << c.name;
  EXPECT_EQ(result, c.result) << c.name;
  std::vector<std::string> delegates;
  for (const std::string& line : log) {
    // The log also holds state and general lines; those starting with "del " are the calls that
    // reach the game.
    if (line.rfind("del ", 0) == 0) delegates.push_back(line);
  }
  EXPECT_EQ(delegates, std::vector<std::string>(c.delegates.begin(), c.delegates.end())) << c.name;
  EXPECT_FALSE(ads->fullPresenting) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Rewarded,
    ::testing::Values(
        RewardedCase{"granted", "AppLovin", {"displayed", "reward", "hidden"}, RewardedResult::Rewarded,
                     {"del shown rc", "del reward rc", "del dismissed rc"}},
        RewardedCase{"closed early", "AppLovin", {"displayed", "hidden"}, RewardedResult::Closed,
                     {"del shown rc", "del dismissed rc"}},
        RewardedCase{"failed to show", "AppLovin", {"failed"}, RewardedResult::Failed, {"del failed rc"}},
        // The maker's blocker ad tells the game nothing; its end still ends the wait, unrewarded.
        RewardedCase{"blocker", "QIVCustomAds", {"displayed", "reward", "hidden"}, RewardedResult::Failed, {}}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (char& ch : n) ch = ch == ' ' ? '_' : ch;
      return n;
    });

TEST_F(AdHelper, ABlockerRewardIsBookedButNotGiven) {
  Started();
  const QIV::Services::AdInfo info = Info("r2", "QIVCustomAds", "Blocker");
  Loaded("r2", info);
  ASSERT_TRUE(ads->ShowFull("r2", true));
  Displayed("r2", info);
  log.clear();
  mediation.rewardedEvents.onAdReceivedReward.Raise("r2", QIV::Services::AdReward{"coins", 5}, info);
  // The reward is booked, but no "del reward" line follows, so the game has nothing to hand out.
  EXPECT_EQ(log, (std::vector<std::string>{"general rew rewarded"}));
  EXPECT_EQ(Entry("r2", "cState"), "rew");
  // The prefix says INTER even for a rewarded placement.
  EXPECT_EQ(Entry("r2", "cNetworkAdUnitId"), "QIVAppLovinCustomAd-INTER-Blocker");
}

TEST_F(AdHelper, ARewardedShowThatCannotStartEndsAtOnce) {
  Started();
  RewardedResult result = RewardedResult::Rewarded;
  Host& host = scene->CreateObject("Host").AddComponent<Host>();
  host.StartRoutine(QIVAdHelper::WatchRewarded("rx", result));
  // No time passes after the start of the routine, so it has to reach its end in its very first
  // step. A caller waiting on it is not left hanging when nothing is loaded.
  EXPECT_EQ(result, RewardedResult::Failed);
  EXPECT_EQ(Entry("rx", "cReqOrigin"), "should_show_was_null_or_not_ready");
}

// ---- Banner ----

TEST_F(AdHelper, TheBannerIsRequestedAfterABidEverySeventeenSeconds) {
  Started();
  ads->RestartBanners(false);
  // The banner is created before its bid is answered; only showing it waits.
  EXPECT_EQ(Calls("CreateBanner"), (std::vector<std::string>{"CreateBanner bn bottom"}));
  EXPECT_EQ(Count("SetBannerExtraParameter bn adaptive_banner=false"), 1);
  ASSERT_EQ(bidding.started.size(), 3u);  // two interstitial bids, then the banner's
  const HeaderBidRequest& first = *bidding.started[2];
  EXPECT_EQ(first.kind(), HeaderBidRequest::Kind::Banner);
  EXPECT_EQ(first.width(), 320);
  EXPECT_EQ(first.height(), 50);
  EXPECT_EQ(first.slotId(), "hb-bn");
  EXPECT_EQ(Count("ShowBanner bn"), 0) << "the banner waits for its bid";
  bidding.started[2]->Answer(QIV::Services::HeaderBid{"hb-bn", "bid-2", 0.01, 320, 50});
  EXPECT_EQ(Count("ShowBanner bn"), 1);
  // The origin carries the value of the force argument.
  EXPECT_EQ(Entry("bn", "cReqOrigin"), "restart_force_False");

  // 16.9 and 17.1 seconds bracket the interval. The bids started in this loop are not answered, so
  // the timer has to go on without them.
  for (size_t cycle = 1; cycle <= 3; ++cycle) {
    Pass(16.9);
    EXPECT_EQ(Calls("CreateBanner").size(), cycle) << cycle;
    Pass(0.2);
    EXPECT_EQ(Calls("CreateBanner").size(), cycle + 1) << cycle;
    ASSERT_EQ(bidding.started.size(), 3 + cycle) << "each request has its own bid";
    // In cycle 1 this is index 2, the first banner bid, let go once index 3 has been started.
    EXPECT_TRUE(bidding.started[2 + cycle - 1]->Released()) << "the previous bid is let go";
    EXPECT_EQ(Entry("bn", "cReqOrigin"), "timer");
  }
  EXPECT_EQ(ads->GetBannerHeight(), 50);
  mediation.tablet = true;
  EXPECT_EQ(ads->GetBannerHeight(), 90);

  // Once one loaded, a plain restart (a game start) asks nothing.
  mediation.bannerEvents.onAdLoaded.Raise("bn", Info("bn"));
  EXPECT_TRUE(ads->anyBannerLoadedInSession);
  mediation.calls.clear();
  ads->RestartBanners(false);
  EXPECT_TRUE(Calls("CreateBanner").empty());
}

TEST_F(AdHelper, RoomIsKeptForTheBannerOnlyWhereOneCanShow) {
  MakeHelper();
  EXPECT_TRUE(ads->BannerCanShow());
  hooks->gate = false;
  EXPECT_FALSE(ads->BannerCanShow()) << "below the ad gate no banner is asked for";
  // The forced modes outrank the gate both ways: ForceOn allows a banner with the gate closed,
  // ForceOff forbids it with the gate open.
  QIV::Helpers::QIVDebug::SetAdsMode(QIV::Helpers::QIVDebug::AdsMode::ForceOn);
  EXPECT_TRUE(ads->BannerCanShow());
  hooks->gate = true;
  QIV::Helpers::QIVDebug::SetAdsMode(QIV::Helpers::QIVDebug::AdsMode::ForceOff);
  EXPECT_FALSE(ads->BannerCanShow());
  // With the default mode and an open gate a banner could show, so the refusal below comes from
  // the missing services alone.
  QIV::Helpers::QIVDebug::SetAdsMode(QIV::Helpers::QIVDebug::AdsMode::AppDefault);
  ads->UseServices(nullptr, nullptr);
  EXPECT_FALSE(ads->BannerCanShow()) << "no mediation service";
}

TEST_F(AdHelper, BannerClicksCountOncePerFiveSeconds) {
  Started();
  ads->RestartBanners(true);
  log.clear();
  mediation.bannerEvents.onAdClicked.Raise("bn", Info("bn"));
  engine::EpochClock::Advance(3000);
  mediation.bannerEvents.onAdClicked.Raise("bn", Info("bn"));
  EXPECT_EQ(Logged("general click banner"), 1);
  // The five-second limit applies to the general count; the placement's own state is logged for
  // both clicks.
  EXPECT_EQ(Logged("state cAdClicked bn"), 2);
}

// ---- Focus and the on-resume interstitial ----

struct ResumeCase {
  const char* name;
  int64_t awayMs;
  int64_t sinceLastOnResumeMs;  // 0: none shown in this process
  const char* network;
  bool shown;
};

class OnResume : public AdHelper, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(OnResume, FollowsItsRules) {
  const ResumeCase& c = GetParam();
  Started();
  if (c.sinceLastOnResumeMs > 0) {
    Loaded("or");
    Displayed("or", Info("or"));
    Hidden("or", Info("or"));
    // The absence is still to come, so it is taken off here: 599,999 - 60,000 = 539,999 ms now and
    // 60,000 ms away add up to the spacing under test.
    engine::EpochClock::Advance(c.sinceLastOnResumeMs - c.awayMs);
  }
  // Loaded anew, since the earlier one has been shown; its network decides whether the spacing
  // applies.
  Loaded("or", Info("or", c.network));
  // Written by hand at the moment from which awayMs is counted.
  QIV::Helpers::QIVAnalytics::Shared().Data.latestFocusFalseTimestamp = engine::EpochClock::NowMillis();
  ads->HandleOnApplicationFocusFalse();
  engine::EpochClock::Advance(c.awayMs);
  mediation.calls.clear();
  ads->HandleOnApplicationFocusTrue();
  EXPECT_EQ(Count("ShowInterstitial or"), c.shown ? 1 : 0) << c.name;
  // Exactly one, also in the cases where no interstitial is shown.
  EXPECT_EQ(Calls("CreateBanner").size(), 1u) << c.name << ": the banner restarts on every return";
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, OnResume,
    ::testing::Values(ResumeCase{"away_14s", 14'000, 0, "AppLovin", false},
                      ResumeCase{"away_15s", 15'000, 0, "AppLovin", true},
                      ResumeCase{"spacing_599999ms", 60'000, 599'999, "AppLovin", false},
                      ResumeCase{"spacing_600000ms", 60'000, 600'000, "AppLovin", true},
                      ResumeCase{"own_ad_skips_the_spacing", 60'000, 100'000, "QIVCustomAds", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdHelper, OnResumeIsHeldBackByTheFirstSessionTheGateAndTheTerms) {
  Started();
  Loaded("or");
  QIV::Helpers::QIVAnalytics::PersistentData& d = QIV::Helpers::QIVAnalytics::Shared().Data;
  EXPECT_TRUE(ads->AllowThisOnResumeToShow("or"));
  d.cLTSeshCount = 1;
  EXPECT_FALSE(ads->AllowThisOnResumeToShow("or"));
  // Each condition is put right before the next is broken, so every refusal has a single cause.
  d.cLTSeshCount = 2;
  bool terms = true;
  // Captures the flag by reference, so changing terms below changes the answer without installing
  // a new source.
  ads->sources.termsAcceptancePending = [&] { return terms; };
  EXPECT_FALSE(ads->AllowThisOnResumeToShow("or"));
  terms = false;
  hooks->gate = false;
  EXPECT_FALSE(ads->AllowThisOnResumeToShow("or"));
  // An ad the mediation service holds without having told its network is not the maker's own.
  Events("or").onAdLoaded.Raise("or", Info("or", "QIVCustomAds"));
  // The gate is still closed; the loaded ad's network is what lets it through.
  EXPECT_TRUE(ads->AllowThisOnResumeToShow("or"));
  mediation.calls.clear();
  ads->FetchALInterstitial("or", "on_start");  // below the gate: nothing, and the info stays
  hooks->gate = true;
  ads->FetchALInterstitial("or", "on_start");  // clears the loaded ad's info
  hooks->gate = false;
  // With the network forgotten, the closed gate holds the ad back again.
  EXPECT_FALSE(ads->AllowThisOnResumeToShow("or"));
}

TEST_F(AdHelper, AnOnResumeAdLoadedWithinTheWindowIsShown) {
  Started();
  const struct {
    double active;
    bool shown;
  } cases[] = {{2.4, true}, {2.5, false}};
  for (const auto& c : cases) {
    active = engine::Decimal::FromDouble(c.active);
    mediation.calls.clear();
    // The load itself triggers the show: nothing here calls ShowFull. The window is open at 2.4
    // active seconds and closed at exactly 2.5.
    Loaded("or");
    EXPECT_EQ(Count("ShowInterstitial or"), c.shown ? 1 : 0) << c.active;
    // The shown ad is not closed in this test, so the flag is cleared by hand; otherwise the
    // second case could be refused for an ad still presenting rather than for its time.
    ads->fullPresenting = false;
  }
}

}  // namespace
}  // namespace tilestack::testing
