#include "sdk/helpers/QIVAdHelper.h"

#include <algorithm>
#include <utility>
#include <cctype>

#include "engine/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Time.h"
#include "sdk/ads/AdServices.h"
#include "sdk/helpers/QIVAdFillHelper.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVUtilities.h"

namespace QIV::Helpers {
namespace {
using Services::AdInfo;
using Services::AdError;
using Services::AdReward;
constexpr const char* TAG = "QIVAdHelper";
// ShowFull and IsRewardedReady refuse until `mediator` equals this text; Init sets it to
// "NOT_SET".
constexpr const char* APPLOVIN = "APPLOVIN";

int64_t Now() { return QIVUtilities::NOW_MILLI(); }

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

bool ForceOff() { return QIVDebug::ADS_MODE() == QIVDebug::AdsMode::ForceOff; }

std::string Notes(const AdError& e) { return std::string(Services::AdErrorCodeName(e.code)) + "|" + QIVUtilities::LimitToNChars(e.message, 15); }

const char* Prefix(bool rewarded) { return rewarded ? "AppLovin Rewarded - " : "AppLovin Interstitials - "; }
const char* Type(bool rewarded) { return rewarded ? "rewarded" : "full"; }

// Placement records: the skeleton's entries, then the bookkeeping ones ("_" internal, -1 never).
EventParams NewPlacementRecord(const std::string& id, const std::map<std::string, std::string>& skeleton) {
  EventParams r;
  // Thirteen names are set below; skeleton entries under new names make the record grow past that.
  r.Reserve(13);
  r.Set("cMediatorPlacementId", id);
  r.Set("cShortName", std::string("not_set"));
  // The position matters: a skeleton entry can replace the two values above, while the bookkeeping
  // values below replace any skeleton entry that has the same name.
  for (const auto& [key, value] : skeleton) r.Set(key, value);
  r.Set("cState", std::string("never_requested"));
  r.Set("cNotes", std::string("none"));
  r.Set("cReqOrigin", std::string("never_requested"));
  r.Set("cNetworkAdUnitId", std::string("none"));
  r.Set("cReqAttemptSinceLastImp", int32_t{-1});
  r.Set("_lastPostImpFirstAttemptMillis", int64_t{-1});
  r.Set("_lastPostShouldShowFirstAttemptMillis", int64_t{-1});
  r.Set("_lastReqMillis", int64_t{-1});
  r.Set("_lastImpStartMillis", int64_t{-1});
  // Both flags start true, so the very first request counts as attempt 1 and stamps the two
  // first-attempt times.
  r.Set("_justRegisteredImpression", true);
  r.Set("_justRegisteredShouldShow", true);
  return r;
}

// Texts go in as std::string: a bare literal would pick the record's bool.
void SetText(EventParams& r, std::string_view key, std::string value) { r.Set(key, std::move(value)); }

// A missing entry and one of another type both read as empty text, so callers can compare the
// result without a check of their own.
std::string Text(const EventParams& r, std::string_view key) {
  const EventValue* v = r.Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

// A missing entry or one that is not a bool reads as false, never as an error.
bool Flag(const EventParams& r, std::string_view key) {
  const EventValue* v = r.Find(key);
  const bool* b = v ? std::get_if<bool>(v) : nullptr;
  return b && *b;
}

// A request goes out now: origin, state, and the attempt counts since the last impression and
// (for full-screen ads) the last show request.
void RegisterRequest(EventParams& r, const std::string& origin, int64_t now, bool alsoShouldShow) {
  SetText(r, "cReqOrigin", origin);
  SetText(r, "cState", "requested");
  r.Set("_lastReqMillis", now);
  // The first request after an impression sets the count to 1 and stamps its time; the next ones
  // make it 2, 3 and so on, until OnFullDisplayed or OnBannerRevenuePaid raises the flag again.
  if (Flag(r, "_justRegisteredImpression")) {
    r.Set("_lastPostImpFirstAttemptMillis", now);
    r.Set("cReqAttemptSinceLastImp", int32_t{1});
    r.Set("_justRegisteredImpression", false);
  } else {
    const EventValue* v = r.Find("cReqAttemptSinceLastImp");
    const int32_t* n = v ? std::get_if<int32_t>(v) : nullptr;
    const int32_t count = n ? *n : 0;
    r.Set("cReqAttemptSinceLastImp", count < INT32_MAX ? count + 1 : count);
  }
  // The first full-screen fetch after a show was asked for stamps the time and lowers the flag, so
  // repeated fetches keep the first stamp. FetchALBanner passes false because it raises the flag
  // itself on every request.
  if (alsoShouldShow && Flag(r, "_justRegisteredShouldShow")) {
    r.Set("_lastPostShouldShowFirstAttemptMillis", now);
    r.Set("_justRegisteredShouldShow", false);
  }
}
}  // namespace

// Holds the handles of the handlers registered with the mediation service. Assigning a new handle
// drops the registration of the old one, and UseServices replaces the whole set when the service
// changes. Interstitial and rewarded ads share one shape, of which only the rewarded one fills
// `reward`.
struct QIVAdHelper::Subscriptions {
  using Info = engine::Delegate<const std::string&, const AdInfo&>::Subscription;
  using Err = engine::Delegate<const std::string&, const AdError&>::Subscription;
  using ShowErr = engine::Delegate<const std::string&, const AdError&, const AdInfo&>::Subscription;
  using Rew = engine::Delegate<const std::string&, const AdReward&, const AdInfo&>::Subscription;
  struct Full {
    Info loaded, displayed, clicked, hidden, revenue;
    Err loadFailed;
    ShowErr displayFailed;
    Rew reward;
  };
  Full interstitial, rewarded;
  struct Banner {
    Info loaded, clicked, revenue, expanded, collapsed;
    Err loadFailed;
  } banner;
};

// Fills the report hooks with calls to QIVAdalytics and the fill helper. The lambdas capture
// nothing and look the shared object up at each call. Each hook is tested before it is called, so
// a hook can be replaced or emptied; an empty one just drops the report.
QIVAdHelper::QIVAdHelper() : _subs(std::make_unique<Subscriptions>()) {
  reports.logGeneralAdDataEvent = [](const std::string& adEvent, const std::string& adType) {
    QIVAdalytics::Shared().LogGeneralAdDataEvent(adEvent, adType);
  };
  reports.sendAdStateEvent = [](const std::string& eventName, const std::string& placementId) {
    QIVAdalytics::Shared().SendAdStateEvent(eventName, placementId);
  };
  reports.sendAdStateFailEvent = [](const std::string& eventName, const std::string& placementId,
                                    const std::string& message) {
    QIVAdalytics::Shared().SendAdStateFailEvent(eventName, placementId, message);
  };
  reports.adalytics2Imp = [](const std::string& networkAdUnitId, engine::Decimal revenue, const std::string& precision,
                             const std::string& currency, const AdInfo& info) {
    QIVAdalytics::Shared().Adalytics2Imp(networkAdUnitId, revenue, precision, currency, &info);
  };
  reports.fullImpression = [](int64_t now) { QIVAdalytics::Shared().Data.lastFullImpTimestamp = now; };
  reports.onAdFill = [] { QIVAdFillHelper::OnAdFill(); };
  reports.revenueException = [](const AdInfo& info, const std::string& message) {
    QIVAdalytics::Shared().SendILRDExceptionEvent(info, message);
  };
}
// A scene that goes away frees its components without OnDestroy: the holders are let go here too.
QIVAdHelper::~QIVAdHelper() { Forget(); }

// Takes back what others hold of this helper. QIVAdalytics has a pointer to adPlacementStates, a
// member of this object, so it is withdrawn while _shared still names this helper. When the
// destructor runs after OnDestroy, _shared is already null and the second call does nothing.
void QIVAdHelper::Forget() {
  if (QIVAdalytics* adalytics = QIVAdalytics::IfCreated(); adalytics && _isInitialized && _shared == this) {
    adalytics->UsePlacementStates(nullptr);
  }
  if (_shared != this) return;
  _shared = nullptr;
  _isInitialized = false;
}

// Adds the component to the lifecycle's object when there is none yet. The result is read from
// _shared, which Awake sets, and not from AddComponent. Without a lifecycle it is null, so callers
// must test it.
QIVAdHelper* QIVAdHelper::Shared() {
  if (!_shared) {
    if (QIVLifecycle* lifecycle = QIVLifecycle::Shared()) lifecycle->gameObject().AddComponent<QIVAdHelper>();
  }
  return _shared;
}

void QIVAdHelper::Reset() {
  _shared = nullptr;
  _isInitialized = false;
}

void QIVAdHelper::Awake() {
  // The first instance wins. A later one leaves _shared alone, and its own Forget then changes
  // nothing.
  if (!_shared) _shared = this;
}

void QIVAdHelper::OnDestroy() { Forget(); }

void QIVAdHelper::Update() {
  // The process's own services get their turn from the ad layer; services handed over by hand
  // (tools, tests) get it here.
  if (_mediation && _mediation != Services::AdServices::Mediation()) _mediation->Pump();
  if (_bidding && _bidding != Services::AdServices::HeaderBidding()) _bidding->Pump();
}

void QIVAdHelper::UseServices(Services::AdMediationService* mediation, Services::HeaderBiddingService* bidding) {
  // The old handlers belong to the former service and call into this helper, so they go when the
  // service changes; the next fetch subscribes to the new one. Both services are kept as raw
  // pointers and must live as long as they are set here.
  if (mediation != _mediation) *_subs = Subscriptions{};
  _mediation = mediation;
  _bidding = bidding;
}

// ---- Placements ----

void QIVAdHelper::Init() {
  // Later calls change nothing until Forget or ResetForTesting lowers the flag.
  if (_isInitialized) return;
  anyBannerLoadedInSession = false;
  mediator = "NOT_SET";
  fullPresenting = false;
  mediatorInitialized = false;
  _lastNonRewardedFullImpTimestamp = 0;
  adPlacementStates.clear();
  _interstitialIds.clear();
  _rewardedIds.clear();
  _apsIds.clear();
  _onResumeId.clear();
  _bannerId.clear();
  _skipIds.clear();
  if (QIVUniquesBridge* hooks = Hooks()) {
    for (const auto& [id, entries] : hooks->CreateAdPlacementStatesSkeleton()) {
      if (id.empty()) continue;
      // The records must exist before the id lists are taken, because an id without a record is
      // left out of them.
      adPlacementStates[id] = NewPlacementRecord(id, entries);
    }
    // Only ids with a record take part, each in one list once; the hooks logged the key of any
    // placement without a usable id, the rest stand.
    auto take = [&](const std::vector<std::string>& ids, std::vector<std::string>& out) {
      for (const std::string& id : ids) {
        if (id.empty() || !adPlacementStates.count(id)) continue;
        // Both tests read the member lists that this lambda is filling, so they catch an id
        // repeated within one list as well as one listed for both kinds.
        if (IsInterstitial(id) || IsRewarded(id)) {
          engine::Log::Error(TAG, "an ad-unit id is listed for two full-screen placements; the later is left out");
          continue;
        }
        out.push_back(id);
      }
    };
    // Interstitials are taken first, so an id listed for both kinds stays an interstitial.
    take(hooks->allALInterstitialAdIds(), _interstitialIds);
    take(hooks->allALRewardedAdIds(), _rewardedIds);
    const std::string onResume = hooks->APPLOVIN_INTERSTITIAL_ONRESUME();
    // The on-resume ad is one of the interstitials taken above, not a placement of its own. For
    // any other id _onResumeId stays empty and HandleOnApplicationFocusTrue skips the on-resume
    // part.
    if (IsInterstitial(onResume)) _onResumeId = onResume;
    const std::string banner = hooks->APPLOVIN_BANNER_ID();
    // A banner needs a record and must not share its id with a full-screen ad, as the handlers
    // find their record by id alone. Otherwise _bannerId stays empty, and FetchALBanner finds no
    // record for it and returns.
    if (!banner.empty() && adPlacementStates.count(banner) && !IsInterstitial(banner) && !IsRewarded(banner)) {
      _bannerId = banner;
    }
    for (const auto& [al, aps] : hooks->apsIdFromALId()) {
      if (!al.empty() && !aps.empty()) _apsIds[al] = aps;
    }
    _skipIds = hooks->adIdsToSkipForCachingAndRefresh();
  } else {
    engine::Log::Warning(TAG, "no app hooks: no ad placements");
  }
  _maxFullIdsWithAnApsAdRequest.clear();
  // Passes the address of the member map, not a copy, so later changes to the records can be seen
  // through it. Forget withdraws it before the map goes away.
  QIVAdalytics::Shared().UsePlacementStates(&adPlacementStates);
  _isInitialized = true;
}

bool QIVAdHelper::IsInterstitial(const std::string& id) const {
  return std::find(_interstitialIds.begin(), _interstitialIds.end(), id) != _interstitialIds.end();
}

bool QIVAdHelper::IsRewarded(const std::string& id) const {
  return std::find(_rewardedIds.begin(), _rewardedIds.end(), id) != _rewardedIds.end();
}

bool QIVAdHelper::Skipped(const std::string& id) const {
  return std::find(_skipIds.begin(), _skipIds.end(), id) != _skipIds.end();
}

// Null for an id that Init made no record for, which the handlers use to ignore notices about
// other ad units. It uses find because operator[] would create a record just by asking.
EventParams* QIVAdHelper::State(const std::string& id) {
  auto it = adPlacementStates.find(id);
  return it == adPlacementStates.end() ? nullptr : &it->second;
}

const EventParams* QIVAdHelper::PlacementState(const std::string& adId) const {
  auto it = adPlacementStates.find(adId);
  return it == adPlacementStates.end() ? nullptr : &it->second;
}

int32_t QIVAdHelper::FullLoadFailCount(const std::string& adId) const {
  auto it = _fullLoadFailCount.find(adId);
  return it == _fullLoadFailCount.end() ? 0 : it->second;
}

// Empty until the first load, and again after a failed load or once the sweep has dropped a stale
// entry.
std::optional<int64_t> QIVAdHelper::FullLoadTime(const std::string& adId) const {
  auto it = _fullLoadTimes.find(adId);
  if (it == _fullLoadTimes.end()) return std::nullopt;
  return it->second;
}

double QIVAdHelper::SecSinceLastNonRewardedFullImp() const {
  return static_cast<double>(engine::Saturating::Sub(Now(), _lastNonRewardedFullImpTimestamp)) / 1000.0;
}

// ---- Reports ----

void QIVAdHelper::LogGeneral(const char* adEvent, const char* adType) {
  if (reports.logGeneralAdDataEvent) reports.logGeneralAdDataEvent(adEvent, adType);
}

void QIVAdHelper::AdState(const char* eventName, const std::string& id) {
  if (reports.sendAdStateEvent) reports.sendAdStateEvent(eventName, id);
}

void QIVAdHelper::AdStateFail(const char* eventName, const std::string& id, const std::string& message) {
  if (reports.sendAdStateFailEvent) reports.sendAdStateFailEvent(eventName, id, message);
}

void QIVAdHelper::CancelImpCheck(const std::string& id) {
  auto it = _impChecks.find(id);
  if (it == _impChecks.end()) return;
  // The handle is erased together with the stop, so the map lists only checks that are still
  // waiting.
  StopRoutine(it->second);
  _impChecks.erase(it);
}

void QIVAdHelper::StartImpCheck(const std::string& id) {
  // One check per placement: a new impression starts the wait afresh instead of adding a second
  // report.
  CancelImpCheck(id);
  _impChecks[id] = StartRoutine(DelayedImpEventCoroutine(IMP_CHECK_SECONDS, id));
}

// adId is taken by value because the routine outlives the call that started it; a reference could
// dangle after the wait.
engine::Routine QIVAdHelper::DelayedImpEventCoroutine(float delay, std::string adId) {
  co_await engine::WaitRealtime{delay};
  // The finished routine removes its own handle, so a later CancelImpCheck does not try to stop
  // it.
  _impChecks.erase(adId);
  AdState("cAdDidShow2Sec", adId);
}

// ---- Start-up and fetching ----

void QIVAdHelper::FinishMediatorInitAndStartup() {
  // Emptied before the prefetch, whose answers write to both maps. mediatorInitialized has to be
  // true by now, otherwise each prefetch returns without a request.
  _fullLoadFailCount.clear();
  _fullLoadTimes.clear();
  PrefetchAllFulls();
  if (QIVUniquesBridge* hooks = Hooks()) hooks->MediatorInitAndStartupFinished();
}

void QIVAdHelper::PrefetchAllFulls() {
  if (ForceOff()) return;
  // Besides spacing the sweeps, a value other than 0 says the prefetch has run:
  // RefreshStaleFullsSkipCheck does nothing while it is 0.
  _lastFullRefreshCheck = Now();
  for (const std::string& id : _interstitialIds) {
    if (!Skipped(id)) FetchALInterstitial(id, "cold_launch_prefetch");
  }
  for (const std::string& id : _rewardedIds) {
    if (!Skipped(id)) FetchALRewarded(id, "cold_launch_prefetch");
  }
}

void QIVAdHelper::SubscribeFullScreen(bool rewarded) {
  if (!_mediation) return;
  // The two event sets differ in type, as only the rewarded one has onAdReceivedReward, so the
  // cast gives both branches the common base.
  Services::AdMediationService::FullScreenEvents& ev =
      rewarded ? static_cast<Services::AdMediationService::FullScreenEvents&>(_mediation->rewardedEvents)
               : _mediation->interstitialEvents;
  Subscriptions::Full& s = rewarded ? _subs->rewarded : _subs->interstitial;
  // Each handler is dropped and added again: registered once however many fetches run.
  s.loaded = ev.onAdLoaded.Subscribe([this, rewarded](const std::string& id, const AdInfo& i) { OnFullLoaded(rewarded, id, i); });
  s.loadFailed = ev.onAdLoadFailed.Subscribe(
      [this, rewarded](const std::string& id, const AdError& e) { OnFullLoadFailed(rewarded, id, e); });
  s.displayed =
      ev.onAdDisplayed.Subscribe([this, rewarded](const std::string& id, const AdInfo& i) { OnFullDisplayed(rewarded, id, i); });
  s.displayFailed = ev.onAdDisplayFailed.Subscribe(
      [this, rewarded](const std::string& id, const AdError& e, const AdInfo& i) {
        OnFullDisplayFailed(rewarded, id, e, i);
      });
  s.clicked = ev.onAdClicked.Subscribe([this, rewarded](const std::string& id, const AdInfo& i) { OnFullClicked(rewarded, id, i); });
  s.hidden = ev.onAdHidden.Subscribe([this, rewarded](const std::string& id, const AdInfo& i) { OnFullHidden(rewarded, id, i); });
  s.revenue = ev.onAdRevenuePaid.Subscribe([this](const std::string& id, const AdInfo& i) { ALOnRevenuePaid(id, i); });
  if (rewarded) {
    s.reward = _mediation->rewardedEvents.onAdReceivedReward.Subscribe(
        [this](const std::string& id, const AdReward& r, const AdInfo& i) { OnRewardReceived(id, r, i); });
  }
}

void QIVAdHelper::FetchALInterstitial(const std::string& alAdUnitId, const std::string& origin) {
  QIVUniquesBridge* hooks = Hooks();
  // While any of these is missing the fetch ends without a trace: the record keeps its state and
  // no request is reported.
  if (ForceOff() || !hooks || !hooks->AdGateSatisfied() || !mediatorInitialized || !_mediation) return;
  EventParams* st = State(alAdUnitId);
  if (!st || !IsInterstitial(alAdUnitId)) {
    engine::Log::Warning(TAG, "an interstitial fetch for an ad-unit id without a placement; ignored");
    return;
  }
  QIVDebug::LogC("AppLovin fetchALInterstitial for " + alAdUnitId);
  // Set anew before each interstitial load, so the request goes out with the keywords as they are
  // now.
  _mediation->SetTargetingKeywords(QIVUtilities::GetKeywords());
  // The info of the previous load must not speak for the next ad: AllowThisOnResumeToShow reads it
  // to let custom ads past the gate and the spacing.
  if (alAdUnitId == _onResumeId) _onResumeAdInfo.reset();
  // Comes before the load. If the service answered from inside LoadInterstitial, a later call
  // would overwrite "load_success" with "requested".
  RegisterRequest(*st, origin, Now(), true);
  // An impression check still waiting belongs to the previous ad of this placement.
  CancelImpCheck(alAdUnitId);
  SubscribeFullScreen(false);
  auto slot = _apsIds.find(alAdUnitId);
  // Only the first request of an ad unit waits for a header bid. Its id then goes on the list, and
  // every later fetch loads directly.
  const bool firstBid = std::find(_maxFullIdsWithAnApsAdRequest.begin(), _maxFullIdsWithAnApsAdRequest.end(),
                                  alAdUnitId) == _maxFullIdsWithAnApsAdRequest.end();
  if (slot != _apsIds.end() && hooks->USE_APS() && _bidding && firstBid) {
    _maxFullIdsWithAnApsAdRequest.push_back(alAdUnitId);
    std::shared_ptr<Services::HeaderBidRequest> request = _bidding->CreateVideoRequest(320, 480, slot->second);
    if (request) {
      // The answers touch no helper state: they hand the bid on and load the unit they captured.
      // An answer after the load went ahead without one is dropped (it would load it twice).
      Services::AdMediationService* mediation = _mediation;
      const std::string id = alAdUnitId;
      // Shared by both callbacks and the timeout. Whoever first exchanges false for true does the
      // load; the others read true and leave, so the unit is loaded once per request.
      auto answered = std::make_shared<bool>(false);
      request->SetSuccessCallback([mediation, id, answered](const Services::HeaderBid& bid) {
        QIVDebug::LogC("AppLovin Interstitial APS onSuccess for " + id);
        if (std::exchange(*answered, true)) return;
        mediation->SetInterstitialLocalExtraParameter(id, "amazon_ad_response", Services::AdLocalExtra(bid));
        mediation->LoadInterstitial(id);
      });
      request->SetFailureCallback([mediation, id, answered](const Services::HeaderBidError& error) {
        QIVDebug::LogC("AppLovin Interstitial APS onFailure for " + id + " with message: " + error.message);
        if (std::exchange(*answered, true)) return;
        mediation->SetInterstitialLocalExtraParameter(id, "amazon_ad_error", Services::AdLocalExtra(error));
        mediation->LoadInterstitial(id);
      });
      // Keeps the request alive after this function returns, while its answer is still due. A
      // later request for the same id would take its place.
      _fullBidRequests[alAdUnitId] = request;
      request->LoadAd();
      // If the bid was answered during LoadAd, the routine finds the flag set after its wait and
      // ends without loading.
      StartRoutine(GoAheadWithoutBid(answered, false, alAdUnitId));
    } else {
      _mediation->LoadInterstitial(alAdUnitId);
    }
  } else {
    _mediation->LoadInterstitial(alAdUnitId);
  }
  // Reported on each of the paths above, even when the load itself still waits for a bid.
  LogGeneral("req", "full");
}

// Unlike FetchALInterstitial it asks neither for the ad gate nor for the app hooks, and it loads
// without a header bid. The sweep relies on this when it refreshes rewarded ads below the gate.
void QIVAdHelper::FetchALRewarded(const std::string& alAdUnitId, const std::string& origin) {
  if (ForceOff() || !mediatorInitialized || !_mediation) return;
  EventParams* st = State(alAdUnitId);
  if (!st || !IsRewarded(alAdUnitId)) {
    engine::Log::Warning(TAG, "a rewarded fetch for an ad-unit id without a placement; ignored");
    return;
  }
  QIVDebug::LogC("AppLovin FetchALRewarded for " + alAdUnitId);
  RegisterRequest(*st, origin, Now(), true);
  CancelImpCheck(alAdUnitId);
  SubscribeFullScreen(true);
  _mediation->LoadRewardedAd(alAdUnitId);
  LogGeneral("req", "rewarded");
}

engine::Routine QIVAdHelper::FetchFullAfterDelay(std::string adUnitId, std::string origin, float delay) {
  co_await engine::WaitRealtime{delay};
  // The entry counts retries still waiting and is removed at zero, because the sweep takes its
  // mere presence as a sign that a fetch is coming.
  if (auto it = _pendingRetries.find(adUnitId); it != _pendingRetries.end() && --it->second <= 0) {
    _pendingRetries.erase(it);
  }
  // Anything that is not a rewarded placement goes to the interstitial fetch, which checks the id
  // itself.
  if (IsRewarded(adUnitId)) {
    QIVDebug::LogC("AppLovin Rewarded - Attempting to reload rewarded for ALID: " + adUnitId);
    FetchALRewarded(adUnitId, origin);
  } else {
    QIVDebug::LogC("AppLovin Interstitials - Attempting to reload interstitial for ALID: " + adUnitId);
    FetchALInterstitial(adUnitId, origin);
  }
}

// ---- Showing ----

bool QIVAdHelper::ShowFull(const std::string& adId, bool allowShow) {
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("ShowFull(adId: " + adId + ", allowShow: " + TrueFalse(allowShow) + ")");
  }
  if (adId.empty()) {
    QIVDebug::LogC("Full Ad ID is null or empty!");
    return false;
  }
  EventParams* st = State(adId);
  const bool interstitial = IsInterstitial(adId);
  if (!st || (!interstitial && !IsRewarded(adId))) {
    engine::Log::Warning(TAG, "a show for an ad-unit id without a full-screen placement; nothing shown");
    return false;
  }
  // The wish to show is recorded before readiness is known, so requests that end with nothing to
  // show are reported too. With allowShow false the call only makes sure an ad is loaded or on its
  // way.
  if (allowShow) {
    AdState("cAdShouldShow", adId);
    st->Set("_justRegisteredShouldShow", true);
    CancelImpCheck(adId);
  }
  if (mediator != APPLOVIN) {
    QIVDebug::LogC("Applovin ID specified but mediator is not Applovin!");
    return false;
  }
  if (!_mediation) return false;
  const bool ready = interstitial ? _mediation->IsInterstitialReady(adId) : _mediation->IsRewardedAdReady(adId);
  // The fetch serves a later call; this one still answers false, even if the ad arrives a moment
  // later.
  if (!ready) {
    if (interstitial) {
      FetchALInterstitial(adId, "should_show_was_null_or_not_ready");
    } else {
      FetchALRewarded(adId, "should_show_was_null_or_not_ready");
    }
    return false;
  }
  if (!allowShow) return false;
  // Set before the show call: should the service report a display failure from inside it,
  // OnFullDisplayFailed clears the flag, and setting it afterwards would leave it stuck at true.
  fullPresenting = true;
  if (interstitial) {
    _mediation->ShowInterstitial(adId);
  } else {
    _mediation->ShowRewardedAd(adId);
  }
  // Counted when the show starts, so a display failure that follows still counts. Shows made by
  // ShowOnResume do not pass here and are not counted.
  if (reports.onAdFill) reports.onAdFill();
  return true;
}

bool QIVAdHelper::IsRewardedReady(const std::string& adId) {
  QIVDebug::LogC("isRewardedReady(adId: " + adId + ")");
  if (mediator != APPLOVIN) {
    QIVDebug::LogC("Applovin ID specified but mediator is not Applovin!");
    return false;
  }
  if (adId.empty()) {
    QIVDebug::LogC("Applovin Rewarded ID is null!");
    return false;
  }
  // Only asks: unlike ShowFull it starts no fetch when the ad is missing.
  return _mediation && IsRewarded(adId) && _mediation->IsRewardedAdReady(adId);
}

void QIVAdHelper::RefreshStaleFullsSkipCheck(bool skipCheck) {
  QIVUniquesBridge* hooks = Hooks();
  // The test for 0 keeps a sweep from running before PrefetchAllFulls has asked for the first ads.
  if (ForceOff() || !hooks || _lastFullRefreshCheck == 0) return;
  const int64_t now = Now();
  // skipCheck lifts only the spacing between sweeps; the tests above and the age limits below
  // still apply.
  if (!skipCheck && now - _lastFullRefreshCheck < SWEEP_SPACING_MS) return;
  // Below the ad gate interstitials are never loaded, but rewarded ads are: they are swept anyway.
  const bool gate = hooks->AdGateSatisfied();
  if (!gate && _rewardedIds.empty()) return;
  _lastFullRefreshCheck = now;
  auto sweep = [&](const std::string& id, bool rewarded) {
    if (Skipped(id)) return;
    auto loaded = _fullLoadTimes.find(id);
    if (loaded == _fullLoadTimes.end()) {
      // A placement holding nothing, with no load in flight and no retry waiting (its retries
      // ran out, or focus loss dropped them), would otherwise stay empty for the session.
      const EventParams* st = PlacementState(id);
      if (st && Text(*st, "cState") != "requested" && !_pendingRetries.count(id)) {
        rewarded ? FetchALRewarded(id, "refresh_stale") : FetchALInterstitial(id, "refresh_stale");
      }
      return;
    }
    // Whole seconds, rounded down: with a limit of 100, an age of 100.9 s counts as 100 and is
    // kept, and one of 101 s is reloaded.
    const int64_t age = (now - loaded->second) / 1000;
    const int64_t limit = id == _onResumeId ? ONRESUME_STALE_SECONDS : STALE_SECONDS;
    if (age <= limit) return;
    // Erased before the fetch, because an answer raised from inside it stores a new load time that
    // a later erase would remove. Until the load ends, the "requested" state keeps further sweeps
    // away.
    _fullLoadTimes.erase(loaded);
    rewarded ? FetchALRewarded(id, "refresh_stale") : FetchALInterstitial(id, "refresh_stale");
  };
  if (gate) {
    for (const std::string& id : _interstitialIds) sweep(id, false);
  }
  for (const std::string& id : _rewardedIds) sweep(id, true);
}

std::string QIVAdHelper::NetworkAdUnitIdFromMaxAdInfo(const AdInfo& adInfo) const {
  // The first two tests ignore case; the one for "QIVCustomAds" uses the name as spelled. An
  // Amazon ad is mapped back to its slot id through _apsIds, or "none" when the ad unit has no
  // slot.
  const std::string network = Lower(adInfo.networkName);
  if (Contains(network, "amazon_marketplace")) {
    auto it = _apsIds.find(adInfo.adUnitIdentifier);
    return it == _apsIds.end() ? std::string("none") : it->second;
  }
  if (Contains(network, "applovin")) return adInfo.adUnitIdentifier;
  if (Contains(adInfo.networkName, "QIVCustomAds")) {
    // The format "INTER" with the placement "p1" gives "QIVAppLovinCustomAd-INTER-p1". IsBlocker
    // looks for this prefix, so the two must change together.
    return "QIVAppLovinCustomAd-" + adInfo.adFormat + "-" + adInfo.networkPlacement;
  }
  return adInfo.networkPlacement;
}

// The prefix must match exactly, "blocker" in any case. For such an ad the handlers hold back the
// loaded, shown, dismissed and reward delegates, while the reports, the records and
// fullScreenDisplayed and fullScreenEnded go on as usual.
bool QIVAdHelper::IsBlocker(const std::string& networkAdUnitId) {
  return Contains(networkAdUnitId, "QIVAppLovinCustomAd") && Contains(Lower(networkAdUnitId), "blocker");
}

void QIVAdHelper::ALOnRevenuePaid(const std::string& adUnitId, const AdInfo& adInfo) {
  // The block also covers the id lookup and the report hook, so a std::exception from any of them
  // ends as a revenueException report and does not escape into the service's callback.
  try {
    const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(adInfo);
    if (QIVDebug::SHOW_DEBUG_LOGS()) {
      char revenue[64];
      // 17 significant digits are enough to tell any two doubles apart.
      std::snprintf(revenue, sizeof revenue, "%.17g", adInfo.revenue);
      QIVDebug::LogC("AppLovin - ALOnRevenuePaid (ILRD) ALID: " + adUnitId + ", Network Ad Id: " + networkId +
                     ", revenue: " + revenue + ", precision: " + adInfo.revenuePrecision +
                     ", networkName: " + adInfo.networkName);
    }
    // NaN, infinities and amounts the decimal cannot hold throw here: they never reach the sums.
    const engine::Decimal revenue = QIVAdalytics::RevenueToDecimal(adInfo.revenue);
    if (reports.adalytics2Imp) reports.adalytics2Imp(networkId, revenue, adInfo.revenuePrecision, "USD", adInfo);
  } catch (const std::exception& e) {
    if (reports.revenueException) reports.revenueException(adInfo, e.what());
  }
}

// ---- Full-screen notices ----

void QIVAdHelper::OnFullLoaded(bool rewarded, const std::string& id, const AdInfo& info) {
  const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(info);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC(std::string(Prefix(rewarded)) + (rewarded ? "ALRewardedOnAdLoadedEvent" : "ALFullOnAdLoadedEvent") +
                   " for ALID: " + id + " Adapter: " + info.networkName + " Network Ad Unit ID: " + networkId);
  }
  EventParams* st = State(id);
  if (!st) return;
  // A success ends the run of failures, so the next failed load has its two retries again.
  _fullLoadFailCount[id] = 0;
  _fullLoadTimes[id] = Now();
  if (!rewarded && id == _onResumeId) {
    // Stored before the check below, which reads it to recognise a custom ad.
    _onResumeAdInfo = info;
    OnResumeJustLoadedCheckAndShow();
  }
  LogGeneral("load", Type(rewarded));
  if (!IsBlocker(networkId)) delFullLoaded.Raise(id, {});
  SetText(*st, "cState", "load_success");
  SetText(*st, "cNetworkAdUnitId", networkId);
}

void QIVAdHelper::OnFullLoadFailed(bool rewarded, const std::string& id, const AdError& error) {
  QIVDebug::LogC(std::string(Prefix(rewarded)) + (rewarded ? "ALRewardedOnAdLoadFailedEvent" : "ALFullOnAdLoadFailedEvent") +
                 " for ALID: " + id + " with error: (" + std::string(Services::AdErrorCodeName(error.code)) + ") " + error.message);
  EventParams* st = State(id);
  if (!st) return;
  // With the load time gone, the sweep treats the placement as empty and not as holding an old ad.
  _fullLoadTimes.erase(id);
  int32_t& count = _fullLoadFailCount[id];
  if (count < INT32_MAX) ++count;
  // The first and second failure in a row each schedule a retry; the third does not. From then on
  // the placement waits for a sweep or a show request, and only a successful load sets the count
  // back to 0.
  if (count <= 2) {
    // Raised before the routine starts, so a sweep during the wait does not fetch the same
    // placement as well.
    ++_pendingRetries[id];
    StartRoutine(FetchFullAfterDelay(id, "failed_to_load", RETRY_SECONDS));
  }
  LogGeneral("fail", Type(rewarded));
  SetText(*st, "cState", "load_fail");
  SetText(*st, "cNotes", Notes(error));
  AdStateFail("cAdErrorLoad", id, error.message);
}

void QIVAdHelper::OnFullDisplayed(bool rewarded, const std::string& id, const AdInfo& info) {
  const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(info);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC(std::string(Prefix(rewarded)) + (rewarded ? "ALRewardedOnAdDisplayedEvent" : "ALFullOnAdDisplayedEvent") +
                   " for ALID: " + id + " Adapter: " + info.networkName + " Network Ad Unit ID: " + networkId);
  }
  EventParams* st = State(id);
  if (!st) return;
  const int64_t now = Now();
  fullPresenting = true;
  if (!rewarded) {
    // Only interstitials move this time, which SecSinceLastNonRewardedFullImp measures from; a
    // rewarded ad leaves it alone.
    _lastNonRewardedFullImpTimestamp = now;
    QIVUniquesBridge* hooks = Hooks();
    if (hooks && hooks->SUPPORTS_ONRESUME_FULL() && id == _onResumeId) {
      _lastOnResumeImpTimestamp = now;
      QIVAnalytics::Shared().SendEvent("cOnResumeShown");
    }
  }
  LogGeneral("imp", Type(rewarded));
  if (reports.fullImpression) reports.fullImpression(now);
  if (!IsBlocker(networkId)) delFullShown.Raise(id, {});
  // Sent before cState becomes "showing", so a hook that reads the record still sees the state
  // before the impression.
  AdState("cAdDidShow", id);
  st->Set("_lastImpStartMillis", int64_t{now});
  SetText(*st, "cState", "showing");
  // The next request of this placement counts as attempt 1 again.
  st->Set("_justRegisteredImpression", true);
  StartImpCheck(id);
  // Raised for blockers too, unlike delFullShown: WatchRewarded needs it to switch from the
  // display timeout to the longer story of a running ad's own timeout.
  fullScreenDisplayed.Raise(id);
}

void QIVAdHelper::OnFullDisplayFailed(bool rewarded, const std::string& id, const AdError& error,
                                      const AdInfo& info) {
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC(std::string(Prefix(rewarded)) +
                   (rewarded ? "ALRewardedOnAdDisplayFailedEvent" : "ALFullOnAdDisplayFailedEvent") + " for ALID: " + id +
                   " with error: (" + std::string(Services::AdErrorCodeName(error.code)) + ") " + error.message + " Adapter: " + info.networkName +
                   " Network Ad Unit ID: " + NetworkAdUnitIdFromMaxAdInfo(info));
  }
  EventParams* st = State(id);
  if (!st) return;
  // The note is written before both events and the state between them, so a hook reading the
  // record at the first event finds the new note beside the old state.
  SetText(*st, "cNotes", Notes(error));
  AdState("cAdFailedToShow", id);
  SetText(*st, "cState", "failed_to_show");
  AdStateFail("cAdErrorShow", id, error.message);
  // Lowered before the delegates, so a handler already finds no ad presenting.
  // AllowThisOnResumeToShow refuses while this is true.
  fullPresenting = false;
  delFullFailedToShow.Raise(id, {});
  // Ends the wait in WatchRewarded: with neither a reward nor a dismissal its result stays Failed.
  fullScreenEnded.Raise(id);
}

void QIVAdHelper::OnFullClicked(bool rewarded, const std::string& id, const AdInfo& info) {
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC(std::string(Prefix(rewarded)) + (rewarded ? "ALRewardedOnAdClickedEvent" : "ALFullOnAdClickedEvent") +
                   " for ALID: " + id + " Adapter: " + info.networkName +
                   " Network Ad Unit ID: " + NetworkAdUnitIdFromMaxAdInfo(info));
  }
  if (!State(id)) return;
  LogGeneral("click", Type(rewarded));
  AdState("cAdClicked", id);
}

void QIVAdHelper::OnFullHidden(bool rewarded, const std::string& id, const AdInfo& info) {
  const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(info);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC(std::string(Prefix(rewarded)) + (rewarded ? "ALRewardedOnAdHiddenEvent" : "ALFullOnAdHiddenEvent") +
                   " for ALID: " + id + " Adapter: " + info.networkName + " Network Ad Unit ID: " + networkId);
  }
  if (!State(id)) return;
  // Lowered before the fetch below: should an on-resume ad load at once, AllowThisOnResumeToShow
  // would otherwise refuse it as a second ad on screen.
  fullPresenting = false;
  UpdateBannerPosition();
  if (rewarded) {
    // The replacement is requested as soon as the ad closes, so the record already says
    // "requested" when the dismissal reaches the game.
    FetchALRewarded(id, "ad_dismissed");
  } else {
    FetchALInterstitial(id, "ad_dismissed");
  }
  if (!IsBlocker(networkId)) delFullDismissed.Raise(id, {});
  AdState("cAdClosed", id);
  // The fetch cancels the check only when it gets past its early returns, so it is done here as
  // well: an ad closed before the wait is over must not report cAdDidShow2Sec.
  CancelImpCheck(id);
  // Raised for blockers too, whose dismissal was held back above, so WatchRewarded does not wait
  // for its timeout.
  fullScreenEnded.Raise(id);
}

void QIVAdHelper::OnRewardReceived(const std::string& id, const AdReward& reward, const AdInfo& info) {
  const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(info);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("AppLovin Rewarded - ALRewardedDidReceiveReward for ALID: " + id + " Adapter: " + info.networkName +
                   " Network Ad Unit ID: " + networkId + " Reward: " + std::to_string(reward.amount) + " " +
                   reward.label);
  }
  EventParams* st = State(id);
  if (!st) return;
  LogGeneral("rew", "rewarded");
  if (!IsBlocker(networkId)) {
    // The reward's label and amount travel as extras. WatchRewarded looks only at the id and takes
    // the notice itself as the reward.
    delFullRewardEarned.Raise(id, AdExtras{{"rewardKind", reward.label}, {"rewardAmount", reward.amount}});
  }
  SetText(*st, "cState", "rew");
  SetText(*st, "cNetworkAdUnitId", networkId);
}

// ---- Focus and the on-resume interstitial ----

void QIVAdHelper::HandleOnApplicationFocusTrue() {
  if (mediatorInitialized) RestartBanners(true);
  const int64_t lost = QIVAnalytics::Shared().Data.latestFocusFalseTimestamp;
  if (lost == 0 || engine::Saturating::Sub(Now(), lost) < AWAY_FOR_ONRESUME_MS) return;
  anyBannerLoadedInSession = false;
  if (!_onResumeId.empty()) {
    if (_mediation && _mediation->IsInterstitialReady(_onResumeId)) {
      if (AllowThisOnResumeToShow(_onResumeId)) ShowOnResume(_onResumeId);
    } else {
      FetchALInterstitial(_onResumeId, "on_start");
    }
  }
  const bool firstLaunch = sources.isFirstLaunch    ? sources.isFirstLaunch()
                           : QIVLifecycle::Shared() ? QIVLifecycle::Shared()->isFirstLaunch
                                                    : false;
  if (!firstLaunch) RefreshStaleFullsSkipCheck(false);
}

void QIVAdHelper::HandleOnApplicationFocusFalse() {
  StopAndKillBannerTimer();
  // Pending retries and impression checks go too; the next focus gain sweeps again.
  StopAllRoutines();
  // The stopped routines can no longer remove their own entries. A retry entry left behind would
  // make the sweep believe a fetch is coming and keep an empty placement empty.
  _impChecks.clear();
  _pendingRetries.clear();
  _bannerTimerCoroutine = {};
}

bool QIVAdHelper::AllowThisOnResumeToShow(const std::string& alIntstlId) {
  QIVUniquesBridge* hooks = Hooks();
  if (!hooks || !hooks->SUPPORTS_ONRESUME_FULL() || ForceOff()) return false;
  if (QIVAnalytics::Shared().Data.cLTSeshCount <= 1) return false;
  if (fullPresenting) return false;
  if (sources.termsAcceptancePending && sources.termsAcceptancePending()) return false;
  if (sources.consentFormDue && sources.consentFormDue()) return false;
  // The maker's own ads skip the gate and the spacing; with no ad info there is no such ad.
  if (_onResumeAdInfo && _onResumeAdInfo->networkName == "QIVCustomAds") return true;
  if (!hooks->AdGateSatisfied()) return false;
  if (!alIntstlId.empty() && _mediation && _mediation->IsInterstitialReady(alIntstlId) &&
      !hooks->ShowThisOnResumeFull(alIntstlId)) {
    return false;
  }
  if (_lastOnResumeImpTimestamp == 0) return true;
  return engine::Saturating::Sub(Now(), _lastOnResumeImpTimestamp) > ONRESUME_SPACING_MS;
}

void QIVAdHelper::OnResumeJustLoadedCheckAndShow() {
  const engine::Decimal active = sources.secSinceActive    ? sources.secSinceActive()
                                 : QIVLifecycle::Shared() ? QIVLifecycle::Shared()->secSinceActive
                                                          : engine::Decimal();
  QIVDebug::LogC("Interstitials - OnResumeJustLoadedCheckAndShow Load time: " + active.ToString());
  QIVUniquesBridge* hooks = Hooks();
  // An ad that loads once this time is reached is not shown now; it stays loaded for a later
  // return to the app. Without hooks there is no limit to compare with, so nothing is shown.
  if (!hooks || active >= engine::Decimal::FromFloat(hooks->MAX_ONRESUME_LOAD_TIME())) return;
  if (_mediation && _mediation->IsInterstitialReady(_onResumeId) && AllowThisOnResumeToShow(_onResumeId)) {
    ShowOnResume(_onResumeId);
  }
}

// Does for the on-resume ad what ShowFull does when showing is allowed, but without its readiness
// test and without the fill count. Both callers have already checked readiness and
// AllowThisOnResumeToShow.
void QIVAdHelper::ShowOnResume(const std::string& id) {
  EventParams* st = State(id);
  if (!st || !_mediation) return;
  AdState("cAdShouldShow", id);
  st->Set("_justRegisteredShouldShow", true);
  CancelImpCheck(id);
  fullPresenting = true;
  _mediation->ShowInterstitial(id);
}

// ---- Banner ----

void QIVAdHelper::RestartBanners(bool force) {
  // Without force, one banner loaded in this session is enough and nothing is restarted.
  if (!force && anyBannerLoadedInSession) return;
  FetchBanner(_bannerId, std::string("restart_force_") + TrueFalse(force));
  // Either the service refreshes the banner or the timer here does. StartAutoRefresh stops the
  // timer first, so the two do not run side by side.
  if (_enableAutoRefresh) {
    StartAutoRefresh();
  } else {
    ResetBannerTimer();
  }
}

void QIVAdHelper::FetchBanner(const std::string& adUnitId, const std::string& origin) {
  QIVDebug::LogC("FetchBanner for " + adUnitId);
  const QIVDebug::AdsMode mode = QIVDebug::ADS_MODE();
  if (mode == QIVDebug::AdsMode::ForceOff) return;
  QIVUniquesBridge* hooks = Hooks();
  const bool gate = hooks && hooks->AdGateSatisfied() && hooks->SUPPORTS_BANNER() && hooks->BannerEnabled();
  // ForceOn passes without hooks, gate, banner support or the enabled switch, so FetchALBanner has
  // to cope with missing hooks.
  if (mode == QIVDebug::AdsMode::ForceOn || gate) FetchALBanner(adUnitId, origin);
}

void QIVAdHelper::SubscribeBanner() {
  // Uses _mediation without a test; its caller FetchALBanner has made it.
  Services::AdMediationService::BannerEvents& ev = _mediation->bannerEvents;
  Subscriptions::Banner& s = _subs->banner;
  s.loaded = ev.onAdLoaded.Subscribe([this](const std::string& id, const AdInfo& i) { OnBannerLoaded(id, i); });
  s.loadFailed = ev.onAdLoadFailed.Subscribe([this](const std::string& id, const AdError& e) { OnBannerLoadFailed(id, e); });
  s.clicked = ev.onAdClicked.Subscribe([this](const std::string& id, const AdInfo& i) { OnBannerClicked(id, i); });
  s.revenue = ev.onAdRevenuePaid.Subscribe([this](const std::string& id, const AdInfo& i) { OnBannerRevenuePaid(id, i); });
  s.expanded = ev.onAdExpanded.Subscribe(
      [](const std::string& id, const AdInfo&) { QIVDebug::LogC("AppLovin Banners - ALBannerOnAdExpandedEvent for ALID: " + id); });
  s.collapsed = ev.onAdCollapsed.Subscribe(
      [](const std::string& id, const AdInfo&) { QIVDebug::LogC("AppLovin Banners - ALBannerOnAdCollapsedEvent for ALID: " + id); });
}

void QIVAdHelper::FetchALBanner(const std::string& alAdUnitId, const std::string& origin) {
  EventParams* st = State(alAdUnitId);
  // An empty id has no record, as Init skips empty ids, so the fetch ends here when no banner is
  // configured.
  if (!st || alAdUnitId != _bannerId || !_mediation) return;
  QIVUniquesBridge* hooks = Hooks();
  QIVDebug::LogC("AppLovin FetchALBanner for " + alAdUnitId);
  RegisterRequest(*st, origin, Now(), false);
  // Every banner request counts as a show request.
  AdState("cAdShouldShow", alAdUnitId);
  st->Set("_justRegisteredShouldShow", true);
  CancelImpCheck(alAdUnitId);
  // Each fetch replaces the banner with a new one, so a changed position takes effect at the next
  // fetch at the latest.
  _mediation->DestroyBanner(alAdUnitId);
  const QIVUniquesBridge::BannerPosition pos = hooks ? hooks->UniqueBannerPosition() : QIVUniquesBridge::BannerPosition{};
  if (pos.Layout == QIVUniquesBridge::BannerLayout::Top) {
    _mediation->CreateBanner(alAdUnitId, Services::AdMediationService::BannerPreset::TopCenter);
  } else if (pos.Layout == QIVUniquesBridge::BannerLayout::Custom) {
    _mediation->CreateBanner(alAdUnitId, static_cast<float>(pos.X), static_cast<float>(pos.Y));
  } else {
    _mediation->CreateBanner(alAdUnitId, Services::AdMediationService::BannerPreset::BottomCenter);
  }
  // All four components are zero, alpha included, so no coloured bar lies behind the ad.
  _mediation->SetBannerBackgroundColor(alAdUnitId, engine::Color(0, 0, 0, 0));
  // Done before the bid request and ShowBanner, so the load notice they lead to finds its handler.
  SubscribeBanner();
  _mediation->SetExtraParameter("allow_pause_auto_refresh_immediately", "true");
  _mediation->SetBannerExtraParameter(alAdUnitId, "allow_pause_auto_refresh_immediately", "true");
  _mediation->SetBannerExtraParameter(alAdUnitId, "adaptive_banner", "false");
  auto slot = _apsIds.find(alAdUnitId);
  if (hooks && hooks->USE_APS() && _bidding && slot != _apsIds.end()) {
    // Called while the pointer still holds the old request; the assignment below lets go of it.
    if (_apsBannerAdRequest) _apsBannerAdRequest->ReleaseFetchManager();
    _apsBannerAdRequest = _bidding->CreateBannerRequest(320, 50, slot->second);
  } else {
    _apsBannerAdRequest.reset();
  }
  if (_apsBannerAdRequest) {
    // A banner's bid answers again as it refreshes: every answer is handed on.
    Services::AdMediationService* mediation = _mediation;
    const std::string id = alAdUnitId;
    // Read only by the timeout. Unlike the interstitial's callbacks, these set it without testing
    // it, so later answers still reach the service.
    auto answered = std::make_shared<bool>(false);
    _apsBannerAdRequest->SetFailureCallback([mediation, id, answered](const Services::HeaderBidError& error) {
      QIVDebug::LogC("AppLovin Banner APS onFailure for " + id + " with message: " + error.message);
      *answered = true;
      mediation->SetBannerLocalExtraParameter(id, "amazon_ad_error", Services::AdLocalExtra(error));
      mediation->ShowBanner(id);
    });
    _apsBannerAdRequest->SetSuccessCallback([mediation, id, answered](const Services::HeaderBid& bid) {
      QIVDebug::LogC("AppLovin Banner APS onSuccess for " + id);
      *answered = true;
      mediation->SetBannerLocalExtraParameter(id, "amazon_ad_response", Services::AdLocalExtra(bid));
      mediation->ShowBanner(id);
    });
    _apsBannerAdRequest->LoadAd();
    StartRoutine(GoAheadWithoutBid(answered, true, alAdUnitId));
  } else {
    _mediation->ShowBanner(alAdUnitId);
  }
  _mediation->StartBannerAutoRefresh(alAdUnitId);
  LogGeneral("req", "banner");
  // Says that a banner was requested, not that one is visible; delBannerLoaded follows when a load
  // succeeds.
  delBannerCreated.Raise(alAdUnitId, {});
}

engine::Routine QIVAdHelper::GoAheadWithoutBid(std::shared_ptr<bool> answered, bool banner, std::string id) {
  co_await engine::WaitRealtime{BID_TIMEOUT_SECONDS};
  // Setting the flag here makes an interstitial bid that comes later give up its own load. A late
  // banner bid is still handed on, as its callbacks do not test the flag. The service is tested
  // because it can be withdrawn during the wait.
  if (std::exchange(*answered, true) || !_mediation) co_return;
  engine::Log::Warning(TAG, std::string("no header bid for the ") + (banner ? "banner " : "interstitial ") + id +
                                " after " + std::to_string(static_cast<int>(BID_TIMEOUT_SECONDS)) +
                                " s; it loads without one");
  if (banner) {
    _mediation->ShowBanner(id);
  } else {
    _mediation->LoadInterstitial(id);
  }
}

void QIVAdHelper::ResetBannerTimer() {
  QIVUniquesBridge* hooks = Hooks();
  // With the gate closed it returns before touching a timer that already runs; that timer's
  // fetches go through FetchBanner, which tests the gate itself.
  if (ForceOff() || !hooks || !hooks->AdGateSatisfied() || !hooks->SUPPORTS_BANNER() || !hooks->BannerEnabled()) return;
  StopAndKillBannerTimer();
  _bannerTimerCoroutine = StartRoutine(BannerTimerCoroutine());
}

engine::Routine QIVAdHelper::BannerTimerCoroutine() {
  // By itself the loop ends only when a banner has loaded and auto refresh is on, since the
  // service then renews the banner. The wait comes before the fetch, because RestartBanners has
  // just made one, and the refresh time is asked for anew each round.
  while (!(_showingBanner && _enableAutoRefresh)) {
    QIVUniquesBridge* hooks = Hooks();
    co_await engine::WaitRealtime{hooks ? hooks->BANNER_REFRESH_TIME() : 17.0f};
    FetchBanner(_bannerId, "timer");
  }
}

void QIVAdHelper::StopAndKillBannerTimer() {
  if (_bannerTimerCoroutine.Valid()) StopRoutine(_bannerTimerCoroutine);
  // With the handle cleared, a second call finds no timer and does nothing.
  _bannerTimerCoroutine = {};
}

void QIVAdHelper::StartAutoRefresh() {
  // The timer goes first; otherwise its next round would destroy and rebuild the banner that the
  // service is refreshing.
  StopAndKillBannerTimer();
  if (_mediation && !_bannerId.empty()) _mediation->StartBannerAutoRefresh(_bannerId);
}

void QIVAdHelper::EnableAutoRefresh() {
  // From now on RestartBanners hands the refresh to the service and no longer starts the timer.
  _enableAutoRefresh = true;
  StartAutoRefresh();
}

void QIVAdHelper::HideBannerStopRefresh() {
  QIVDebug::LogC("HideBannerStopRefresh");
  if (_mediation && !_bannerId.empty()) _mediation->HideBanner(_bannerId);
  StopAndKillBannerTimer();
}

// Depends on the device type alone, whether or not a banner is loaded; BannerCanShow tells whether
// room is needed at all.
int32_t QIVAdHelper::GetBannerHeight() const { return _mediation && _mediation->IsTablet() ? 90 : 50; }

bool QIVAdHelper::BannerCanShow() const {
  QIVUniquesBridge* hooks = Hooks();
  if (!_mediation || _bannerId.empty() || !hooks) return false;
  // As FetchBanner decides: below the ad gate no banner is requested, so no room is kept for one.
  const QIVDebug::AdsMode mode = QIVDebug::ADS_MODE();
  if (mode == QIVDebug::AdsMode::ForceOff) return false;
  return mode == QIVDebug::AdsMode::ForceOn ||
         (hooks->AdGateSatisfied() && hooks->SUPPORTS_BANNER() && hooks->BannerEnabled());
}

void QIVAdHelper::UpdateBannerPosition() {
  QIVDebug::LogC("UpdateBannerPosition()");
  if (!_mediation || _bannerId.empty()) return;
  QIVUniquesBridge* hooks = Hooks();
  // Layouts are mapped as in FetchALBanner, with everything but Top and Custom at the bottom
  // centre. The two must agree, or the banner would jump when a full-screen ad closes and
  // OnFullHidden calls this.
  const QIVUniquesBridge::BannerPosition pos = hooks ? hooks->UniqueBannerPosition() : QIVUniquesBridge::BannerPosition{};
  if (pos.Layout == QIVUniquesBridge::BannerLayout::Top) {
    _mediation->UpdateBannerPosition(_bannerId, Services::AdMediationService::BannerPreset::TopCenter);
  } else if (pos.Layout == QIVUniquesBridge::BannerLayout::Custom) {
    _mediation->UpdateBannerPosition(_bannerId, static_cast<float>(pos.X), static_cast<float>(pos.Y));
  } else {
    _mediation->UpdateBannerPosition(_bannerId, Services::AdMediationService::BannerPreset::BottomCenter);
  }
}

void QIVAdHelper::OnBannerLoaded(const std::string& id, const AdInfo& info) {
  const std::string networkId = NetworkAdUnitIdFromMaxAdInfo(info);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("AppLovin Banners - ALBannerOnAdLoadedEvent for ALID: " + id + " Adapter: " + info.networkName +
                   " Network Ad Unit ID: " + networkId);
  }
  EventParams* st = State(id);
  if (!st) return;
  LogGeneral("load", "banner");
  // A banner's load is reported as its impression as well; OnBannerRevenuePaid therefore sends no
  // second "imp".
  LogGeneral("imp", "banner");
  // A load from this network is also passed on as an impression with zero revenue, marked in the
  // precision field.
  if (Contains(info.networkName, "DT Exchange") && reports.adalytics2Imp) {
    reports.adalytics2Imp(networkId, engine::Decimal(), "al_dt_exchange", "USD", info);
  }
  anyBannerLoadedInSession = true;
  delBannerLoaded.Raise(id, {});
  // Together with auto refresh this lets BannerTimerCoroutine end.
  _showingBanner = true;
  SetText(*st, "cState", "load_success");
  SetText(*st, "cNetworkAdUnitId", networkId);
}

void QIVAdHelper::OnBannerLoadFailed(const std::string& id, const AdError& error) {
  QIVDebug::LogC("AppLovin Banners - ALBannerOnAdLoadFailedEvent for ALID: " + id + " with error: (" + std::string(Services::AdErrorCodeName(error.code)) + ") " +
                 error.message);
  // Unlike a failed full-screen load, this starts no retry and leaves the record as it was; the
  // next try is up to the banner timer or the service's refresh.
  if (!State(id)) return;
  LogGeneral("fail", "banner");
}

void QIVAdHelper::OnBannerClicked(const std::string& id, const AdInfo& info) {
  QIVDebug::LogC("AppLovin Banners - ALBannerOnAdClickedEvent for ALID: " + id + " Adapter: " + info.networkName);
  if (!State(id)) return;
  const int64_t now = Now();
  if (_lastBannerTappedAt == 0 || engine::Saturating::Sub(now, _lastBannerTappedAt) > 5000) LogGeneral("click", "banner");
  _lastBannerTappedAt = now;
  AdState("cAdClicked", id);
}

void QIVAdHelper::OnBannerRevenuePaid(const std::string& id, const AdInfo& info) {
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("AppLovin Banners - impression (ALBannerOnAdRevenuePaidEvent) for ALID: " + id +
                   " Adapter: " + info.networkName + " Network Ad Unit ID: " + NetworkAdUnitIdFromMaxAdInfo(info));
  }
  EventParams* st = State(id);
  if (!st) return;
  // For banners the revenue notice stands for the impression, as SubscribeBanner has no displayed
  // notice to follow. It updates the record as OnFullDisplayed does and then passes the revenue
  // on.
  AdState("cAdDidShow", id);
  st->Set("_lastImpStartMillis", int64_t{Now()});
  SetText(*st, "cState", "showing");
  st->Set("_justRegisteredImpression", true);
  StartImpCheck(id);
  ALOnRevenuePaid(id, info);
}

// ---- The game's rewarded moment ----

engine::Routine QIVAdHelper::WatchRewarded(std::string adId, RewardedResult& result) {
  // Set first, so that each early co_return below leaves Failed behind. result is a reference and
  // must outlive the routine.
  result = RewardedResult::Failed;
  QIVAdHelper* ads = Shared();
  if (!ads) co_return;
  // The handlers capture these flags by reference. The flags live in the routine's frame and are
  // declared before the subscriptions, so the subscriptions are destroyed first.
  bool finished = false, success = false, displayed = false, ended = false;
  auto earned = ads->delFullRewardEarned.Subscribe([&](const std::string& id, const AdExtras&) {
    if (id == adId) finished = success = true;
  });
  auto dismissed = ads->delFullDismissed.Subscribe([&, ads](const std::string& id, const AdExtras&) {
    // The dismissal of any rewarded placement ends the wait, while the reward, the display and the
    // end must carry adId.
    if (ads->IsRewarded(id)) finished = true;
  });
  auto shown = ads->fullScreenDisplayed.Subscribe([&](const std::string& id) { displayed = displayed || id == adId; });
  auto over = ads->fullScreenEnded.Subscribe([&](const std::string& id) { ended = ended || id == adId; });
  // Called after subscribing, so notices raised from inside the show call are not missed.
  if (!ads->ShowFull(adId, true)) co_return;
  // Real time: an ad covers the game, whose clock may stand still meanwhile.
  double since = ads->time().realtimeSinceStartup();
  bool wasDisplayed = false;
  while (!finished && !ended) {
    co_await engine::NextFrame{};
    // The helper may have gone away during the frame, so this test has to come before ads is used
    // again.
    if (Shared() != ads) co_return;
    const double now = ads->time().realtimeSinceStartup();
    // The clock restarts when the ad appears: REWARDED_DISPLAY_TIMEOUT limits the wait for it,
    // REWARDED_SHOWN_TIMEOUT the time it may run.
    if (displayed && !wasDisplayed) {
      wasDisplayed = true;
      since = now;
    }
    if (now - since > (wasDisplayed ? REWARDED_SHOWN_TIMEOUT : REWARDED_DISPLAY_TIMEOUT)) {
      engine::Log::Warning(TAG, wasDisplayed ? "a rewarded ad did not end in time; the game goes on"
                                             : "a rewarded ad was not displayed in time; the game goes on");
      co_return;
    }
  }
  // A reward may be told just after the close.
  co_await engine::WaitSeconds{0.01f};
  // Decided after the short wait, so a reward that came during it turns Closed into Rewarded.
  // Without a reward a dismissal gives Closed, and an end without dismissal, such as a display
  // failure, gives Failed.
  result = success ? RewardedResult::Rewarded : finished ? RewardedResult::Closed : RewardedResult::Failed;
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVAdHelper", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVAdHelper::Reset};
}  // namespace
