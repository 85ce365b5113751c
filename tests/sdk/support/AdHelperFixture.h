#pragma once
// The ad helper on hand-driven ad services: a scene holding test hooks (seven placements with
// short ids, header-bid slots for "ng", "gw" and the banner) and the helper, whose reports and
// delegates are written, in order, to one log. Time moves with Pass: the SDK clock and the
// scene's real time together.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EpochClock.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "tests/sdk/support/FakeAdServices.h"
#include "tests/sdk/support/SdkFixture.h"

namespace tilestack::testing {

// The public fields steer the answers and are read at each call, so a test that wants other
// placements has to change the lists before the helper asks for them.
class AdTestHooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  bool gate = true;
  int startupsFinished = 0;
  std::vector<std::string> interstitials = {"or", "ng", "gw"};
  // Rewarded ids must have two characters and start with 'r', because IsRewarded sorts events by
  // that alone.
  std::vector<std::string> rewarded = {"rc", "r2", "rx"};

  bool USE_APS() const override { return true; }
  bool AdGateSatisfied() override { return gate; }
  bool SUPPORTS_ONRESUME_FULL() const override { return true; }
  bool SUPPORTS_BANNER() const override { return true; }
  bool BannerEnabled() const override { return true; }
  std::string APPLOVIN_INTERSTITIAL_ONRESUME() const override { return "or"; }
  std::string APPLOVIN_BANNER_ID() const override { return "bn"; }
  std::vector<std::string> allALInterstitialAdIds() const override { return interstitials; }
  std::vector<std::string> allALRewardedAdIds() const override { return rewarded; }
  // The ids left out here, "or" and the rewarded ones, have no header-bid slot.
  std::map<std::string, std::string> apsIdFromALId() const override {
    return {{"ng", "hb-ng"}, {"gw", "hb-gw"}, {"bn", "hb-bn"}};
  }
  std::vector<std::string> adIdsToSkipForCachingAndRefresh() const override { return {""}; }
  // Makes one entry for each distinct id, with the id as both names. Blank and repeated ids are
  // passed over, so a test may put them in the lists. The defaults give seven entries: three
  // interstitials, three rewarded and the banner.
  std::map<std::string, std::map<std::string, std::string>> CreateAdPlacementStatesSkeleton() const override {
    std::map<std::string, std::map<std::string, std::string>> out;
    for (const auto& list : {interstitials, rewarded, std::vector<std::string>{"bn"}}) {
      for (const std::string& id : list) {
        if (!id.empty() && !out.count(id)) out[id] = {{"cMediatorPlacementId", id}, {"cShortName", id}};
      }
    }
    return out;
  }
  void MediatorInitAndStartupFinished() override { ++startupsFinished; }
};

class AdHelperFixture : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    QIV::Helpers::QIVAnalytics::Shared().Data.cLTSeshCount = 2;
    scene = std::make_unique<engine::Scene>();
    engine::GameObject& root = scene->CreateObject("Ads");
    hooks = &root.AddComponent<AdTestHooks>();
    QIV::Helpers::QIVUniquesBridge::Init(hooks);
  }
  void TearDown() override {
    scene.reset();
    SdkFixture::TearDown();
  }

  // The helper, initialised on the fake services, its reports and delegates into `log`.
  QIV::Helpers::QIVAdHelper& MakeHelper() {
    ads = &scene->CreateObject("Helper").AddComponent<QIV::Helpers::QIVAdHelper>();
    // The services, reports and subscriptions are all in place before Init, so whatever it
    // triggers already goes to the fakes and the log.
    ads->UseServices(&mediation, &bidding);
    QIV::Helpers::QIVAdHelper::Reports& r = ads->reports;
    r.logGeneralAdDataEvent = [this](const std::string& e, const std::string& t) { log.push_back("general " + e + " " + t); };
    r.sendAdStateEvent = [this](const std::string& e, const std::string& id) { log.push_back("state " + e + " " + id); };
    // Leaves out the third argument, so a failure is logged in the same form as any other state
    // event.
    r.sendAdStateFailEvent = [this](const std::string& e, const std::string& id, const std::string&) {
      log.push_back("state " + e + " " + id);
    };
    r.adalytics2Imp = [this](const std::string& network, engine::Decimal revenue, const std::string& precision,
                             const std::string&, const QIV::Services::AdInfo&) {
      log.push_back("revenue " + network + " " + revenue.ToString() + " " + precision);
    };
    r.fullImpression = [this](int64_t) { log.push_back("full impression"); };
    r.onAdFill = [this] { log.push_back("fill"); };
    r.revenueException = [this](const QIV::Services::AdInfo&, const std::string&) { log.push_back("revenue fault"); };
    ads->sources.isFirstLaunch = [] { return false; };
    // Reads the member at each call, so a test can change the active time while the helper runs.
    ads->sources.secSinceActive = [this] { return active; };
    using QIV::Helpers::AdExtras;
    // Builds a handler with a fixed label; a loaded "ng" is logged as "del loaded ng".
    auto note = [this](const char* what) {
      return [this, what](const std::string& id, const AdExtras&) { log.push_back(std::string("del ") + what + " " + id); };
    };
    _subs.push_back(ads->delFullLoaded.Subscribe(note("loaded")));
    _subs.push_back(ads->delFullShown.Subscribe(note("shown")));
    _subs.push_back(ads->delFullDismissed.Subscribe(note("dismissed")));
    _subs.push_back(ads->delFullFailedToShow.Subscribe(note("failed")));
    _subs.push_back(ads->delFullRewardEarned.Subscribe(note("reward")));
    ads->Init();
    return *ads;
  }
  // The mediation service reported itself ready: the prefetch runs.
  QIV::Helpers::QIVAdHelper& Started() {
    if (!ads) MakeHelper();
    ads->mediator = "APPLOVIN";
    ads->mediatorInitialized = true;
    ads->FinishMediatorInitAndStartup();
    return *ads;
  }

  // Adding 0.5 rounds to the nearest millisecond: 0.0016 s is 1.6 ms and advances the clock by 2,
  // not 1. The clock moves before the frame, so updates already see the new time.
  void Pass(double seconds) {
    engine::EpochClock::Advance(static_cast<int64_t>(seconds * 1000 + 0.5));
    scene->Frame(seconds);
  }

  // The format is the same for all ids, rewarded ones too.
  static QIV::Services::AdInfo Info(const std::string& id, const std::string& network = "AppLovin",
                                    const std::string& placement = "net-1") {
    QIV::Services::AdInfo i;
    i.adUnitIdentifier = id;
    i.adFormat = "INTER";
    i.networkName = network;
    i.networkPlacement = placement;
    i.revenue = 0.004;
    i.revenuePrecision = "exact";
    return i;
  }
  bool IsRewarded(const std::string& id) const { return id.size() == 2 && id[0] == 'r'; }
  QIV::Services::AdMediationService::FullScreenEvents& Events(const std::string& id) {
    if (IsRewarded(id)) return mediation.rewardedEvents;
    return mediation.interstitialEvents;
  }
  // The ad is marked ready before the event is raised, so a handler that asks at once finds it
  // available.
  void Loaded(const std::string& id, const QIV::Services::AdInfo& info) {
    mediation.ready.insert(id);
    Events(id).onAdLoaded.Raise(id, info);
  }
  void Loaded(const std::string& id) { Loaded(id, Info(id)); }
  void Failed(const std::string& id) {
    QIV::Services::AdError e;
    e.code = QIV::Services::AdErrorCode::NoFill;
    e.message = "No fill for this ad unit, try later";
    Events(id).onAdLoadFailed.Raise(id, e);
  }
  // Showing uses the ad up: it stops being ready before the handlers run, so one that checks sees
  // that a new load is needed.
  void Displayed(const std::string& id, const QIV::Services::AdInfo& info) {
    mediation.ready.erase(id);
    Events(id).onAdDisplayed.Raise(id, info);
  }
  void Hidden(const std::string& id, const QIV::Services::AdInfo& info) { Events(id).onAdHidden.Raise(id, info); }

  // Gives "?" when the placement or key is missing or the value is not a string, which keeps those
  // cases apart from an empty entry. Needs a helper made beforehand.
  std::string Entry(const std::string& id, const char* key) const {
    const QIV::Helpers::EventParams* st = ads->PlacementState(id);
    const QIV::Helpers::EventValue* v = st ? st->Find(key) : nullptr;
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string("?");
  }
  // Mediation calls of a kind ("LoadInterstitial ", ...), in order.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : mediation.calls) {
      // Compares at position 0 only. The space at the end of a prefix keeps a longer call name
      // from matching.
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  // Counts whole lines of the mediation fake's calls, arguments included, while Logged does the
  // same on the helper's log.
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(mediation.calls.begin(), mediation.calls.end(), line));
  }
  int Logged(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

  std::unique_ptr<engine::Scene> scene;
  AdTestHooks* hooks = nullptr;
  QIV::Helpers::QIVAdHelper* ads = nullptr;
  FakeAdMediation mediation;
  FakeHeaderBidding bidding;
  std::vector<std::string> log;
  engine::Decimal active = engine::Decimal::FromInt(10);  // seconds since the app became active

 private:
  std::vector<QIV::Helpers::QIVAdHelperDelegate::Subscription> _subs;
};

}  // namespace tilestack::testing
