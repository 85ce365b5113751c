#pragma once
// The SDK's one front to the ad-mediation service. It owns every full-screen placement
// (interstitials and rewarded ads) and the banner: it loads ads ahead of need (the two header-bid
// interstitials through one bid each per process), retries failed loads twice 11 s apart,
// refreshes ads older than an hour (four for the on-resume one), decides whether a show may
// happen, shows it, and turns every mediation notice into placement bookkeeping, ad analytics,
// fill tracking and the game's delegates. It also runs the banner (a bid before every request, a
// 17 s refresh timer) and, on a return to the app, the on-resume interstitial under its rules.
//
// One instance, a component of the lifecycle object made on first use (Shared); the game calls
// ShowFull / IsRewardedReady / WatchRewarded and listens to the delegates. Everything runs on the
// main thread; the timed parts are routines on real time, all dropped when focus is lost.
//
// Placements come from the game's hooks; an id that is missing, empty or repeated has no
// placement record (the hooks log its key) and is left out of every list, the others stand.
// Ad analytics and fill tracking are reached through `reports` (QIVAdalytics and QIVAdFillHelper
// unless a test records them instead).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "engine/Delegate.h"
#include "sdk/helpers/EventParams.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/ads/AdMediationService.h"
#include "sdk/ads/HeaderBiddingService.h"

namespace QIV::Helpers {

using AdExtras = std::map<std::string, std::variant<std::string, int32_t>>;
using QIVAdHelperDelegate = engine::Delegate<const std::string&, const AdExtras&>;

enum class RewardedResult { Rewarded, Closed, Failed };

class QIVAdHelper : public engine::Component {
 public:
  static constexpr int64_t STALE_SECONDS = 3600;
  static constexpr int64_t ONRESUME_STALE_SECONDS = 14400;
  static constexpr int64_t SWEEP_SPACING_MS = 30000;
  static constexpr float RETRY_SECONDS = 11;
  static constexpr float IMP_CHECK_SECONDS = 2;
  // A load that waits for a header bid goes ahead without one after this long (real seconds): a
  // bidding service that never answers must not hold the ad back for good.
  static constexpr float BID_TIMEOUT_SECONDS = 10;
  static constexpr int64_t AWAY_FOR_ONRESUME_MS = 15000;
  static constexpr int64_t ONRESUME_SPACING_MS = 599999;  // more than this since the last one
  // A rewarded wait gives up when nothing is displayed this long after the show started, or a
  // displayed ad has not ended after the second bound (real seconds).
  static constexpr double REWARDED_DISPLAY_TIMEOUT = 5;
  static constexpr double REWARDED_SHOWN_TIMEOUT = 120;

  // What the helper reports to ad analytics and fill tracking; each may be left empty.
  struct Reports {
    std::function<void(const std::string& adEvent, const std::string& adType)> logGeneralAdDataEvent;
    std::function<void(const std::string& eventName, const std::string& placementId)> sendAdStateEvent;
    std::function<void(const std::string& eventName, const std::string& placementId, const std::string& errorMessage)>
        sendAdStateFailEvent;
    std::function<void(const std::string& networkAdUnitId, engine::Decimal revenue, const std::string& precision,
                       const std::string& currency, const Services::AdInfo& adInfo)>
        adalytics2Imp;
    std::function<void(int64_t nowMs)> fullImpression;  // ad analytics' lastFullImpTimestamp
    std::function<void()> onAdFill;                     // a show was started through ShowFull
    // A revenue that cannot be counted (NaN, infinite, out of range), with the reason.
    std::function<void(const Services::AdInfo& adInfo, const std::string& what)> revenueException;
  };
  // Values of other helpers the focus rules read. Unset: the lifecycle's own values (first launch,
  // seconds since active), and no terms pending, no consent form due.
  struct Sources {
    std::function<bool()> termsAcceptancePending;  // required and not yet given
    std::function<bool()> consentFormDue;
    std::function<bool()> isFirstLaunch;
    std::function<engine::Decimal()> secSinceActive;
  };

  // The helper, made on the lifecycle object on first use; null while there is no lifecycle (and
  // no helper was added by hand, as tests do).
  static QIVAdHelper* Shared();
  static void Reset();
  QIVAdHelper();
  ~QIVAdHelper() override;

  // The mediation and header-bidding services (not owned); null: none, nothing is requested.
  void UseServices(Services::AdMediationService* mediation, Services::HeaderBiddingService* bidding);
  Services::AdMediationService* Mediation() const { return _mediation; }

  QIVAdHelperDelegate delBannerCreated;
  QIVAdHelperDelegate delBannerLoaded;
  QIVAdHelperDelegate delFullLoaded;
  QIVAdHelperDelegate delFullShown;
  QIVAdHelperDelegate delFullFailedToShow;
  QIVAdHelperDelegate delFullDismissed;
  QIVAdHelperDelegate delFullRewardEarned;
  // Raised for every full-screen ad, blockers included, when it is displayed and when it ends
  // (closed or failed to display): waits that must end even for an ad that tells the game
  // nothing listen here.
  engine::Delegate<const std::string&> fullScreenDisplayed;
  engine::Delegate<const std::string&> fullScreenEnded;

  Reports reports;
  Sources sources;

  bool anyBannerLoadedInSession = false;
  bool mediatorInitialized = false;
  // Ad-unit id -> its record: the skeleton's "cMediatorPlacementId" and "cShortName", then
  // "cState", "cNotes", "cReqOrigin", "cNetworkAdUnitId", "cReqAttemptSinceLastImp" and the
  // internal "_" entries (times in ms, -1 for never; two flags).
  std::map<std::string, EventParams> adPlacementStates;
  std::string mediator = "NOT_SET";
  bool fullPresenting = false;

  void Init();
  void FinishMediatorInitAndStartup();
  void PrefetchAllFulls();
  void FetchALInterstitial(const std::string& alAdUnitId, const std::string& origin);
  void FetchALRewarded(const std::string& alAdUnitId, const std::string& origin);
  bool ShowFull(const std::string& adId, bool allowShow);
  bool IsRewardedReady(const std::string& adId);
  void RefreshStaleFullsSkipCheck(bool skipCheck);
  std::string NetworkAdUnitIdFromMaxAdInfo(const Services::AdInfo& adInfo) const;
  void ALOnRevenuePaid(const std::string& adUnitId, const Services::AdInfo& adInfo);
  double SecSinceLastNonRewardedFullImp() const;

  // Focus and the on-resume interstitial.
  void HandleOnApplicationFocusTrue();
  void HandleOnApplicationFocusFalse();
  bool AllowThisOnResumeToShow(const std::string& alIntstlId);
  void OnResumeJustLoadedCheckAndShow();

  // Banner.
  void RestartBanners(bool force);
  void FetchBanner(const std::string& adUnitId, const std::string& origin);
  void FetchALBanner(const std::string& alAdUnitId, const std::string& origin);
  void ResetBannerTimer();
  void StopAndKillBannerTimer();
  void StartAutoRefresh();
  void EnableAutoRefresh();
  void HideBannerStopRefresh();
  int32_t GetBannerHeight() const;  // density-independent: 90 on a tablet, else 50
  // A banner is requested now (a service and a banner placement, and FetchBanner's gate holds).
  bool BannerCanShow() const;
  void UpdateBannerPosition();

  // The game's rewarded moment: shows the ad and ends with what happened (a reward may arrive up
  // to 0.01 s after the close). Ends without a reward when the show does not start, the display
  // fails, the ad ends without telling the game (a blocker), or nothing is displayed in time.
  static engine::Routine WatchRewarded(std::string adId, RewardedResult& result);

  // Read-only views for reports and tests.
  const EventParams* PlacementState(const std::string& adId) const;
  const std::vector<std::string>& InterstitialIds() const { return _interstitialIds; }
  const std::vector<std::string>& RewardedIds() const { return _rewardedIds; }
  int32_t FullLoadFailCount(const std::string& adId) const;
  std::optional<int64_t> FullLoadTime(const std::string& adId) const;
  int64_t LastOnResumeImpTimestamp() const { return _lastOnResumeImpTimestamp; }
  int64_t LastNonRewardedFullImpTimestamp() const { return _lastNonRewardedFullImpTimestamp; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Forget();
  bool IsInterstitial(const std::string& id) const;
  bool IsRewarded(const std::string& id) const;
  bool Skipped(const std::string& id) const;
  static bool IsBlocker(const std::string& networkAdUnitId);
  EventParams* State(const std::string& id);
  void SubscribeFullScreen(bool rewarded);
  void SubscribeBanner();
  void CancelImpCheck(const std::string& id);
  void StartImpCheck(const std::string& id);
  void ShowOnResume(const std::string& id);
  void LogGeneral(const char* adEvent, const char* adType);
  void AdState(const char* eventName, const std::string& id);
  void AdStateFail(const char* eventName, const std::string& id, const std::string& message);

  // Mediation notices, shared by the two full-screen formats.
  void OnFullLoaded(bool rewarded, const std::string& id, const Services::AdInfo& info);
  void OnFullLoadFailed(bool rewarded, const std::string& id, const Services::AdError& error);
  void OnFullDisplayed(bool rewarded, const std::string& id, const Services::AdInfo& info);
  void OnFullDisplayFailed(bool rewarded, const std::string& id, const Services::AdError& error,
                           const Services::AdInfo& info);
  void OnFullClicked(bool rewarded, const std::string& id, const Services::AdInfo& info);
  void OnFullHidden(bool rewarded, const std::string& id, const Services::AdInfo& info);
  void OnRewardReceived(const std::string& id, const Services::AdReward& reward,
                        const Services::AdInfo& info);
  void OnBannerLoaded(const std::string& id, const Services::AdInfo& info);
  void OnBannerLoadFailed(const std::string& id, const Services::AdError& error);
  void OnBannerClicked(const std::string& id, const Services::AdInfo& info);
  void OnBannerRevenuePaid(const std::string& id, const Services::AdInfo& info);

  engine::Routine FetchFullAfterDelay(std::string adUnitId, std::string origin, float delay);
  engine::Routine DelayedImpEventCoroutine(float delay, std::string adId);
  engine::Routine BannerTimerCoroutine();
  engine::Routine GoAheadWithoutBid(std::shared_ptr<bool> answered, bool banner, std::string adUnitId);

  static inline QIVAdHelper* _shared = nullptr;
  static inline bool _isInitialized = false;

  Services::AdMediationService* _mediation = nullptr;
  Services::HeaderBiddingService* _bidding = nullptr;
  QIVUniquesBridge* Hooks() const { return QIVUniquesBridge::Shared(); }

  engine::RoutineHandle _bannerTimerCoroutine;
  int64_t _lastBannerTappedAt = 0;
  std::shared_ptr<Services::HeaderBidRequest> _apsBannerAdRequest;
  int64_t _lastFullRefreshCheck = 0;
  std::map<std::string, int32_t> _fullLoadFailCount;
  std::map<std::string, int64_t> _fullLoadTimes;
  std::vector<std::string> _maxFullIdsWithAnApsAdRequest;
  int64_t _lastOnResumeImpTimestamp = 0;
  std::optional<Services::AdInfo> _onResumeAdInfo;
  int64_t _lastNonRewardedFullImpTimestamp = 0;
  bool _enableAutoRefresh = false;
  bool _showingBanner = false;

  // The placements, fixed at Init from the hooks.
  std::vector<std::string> _interstitialIds, _rewardedIds, _skipIds;
  std::map<std::string, std::string> _apsIds;
  std::string _onResumeId, _bannerId;
  std::map<std::string, engine::RoutineHandle> _impChecks;
  std::map<std::string, int32_t> _pendingRetries;  // load retries waiting, per placement
  std::map<std::string, std::shared_ptr<Services::HeaderBidRequest>> _fullBidRequests;
  // Handlers registered with the mediation service, each held once.
  struct Subscriptions;
  std::unique_ptr<Subscriptions> _subs;
};

}  // namespace QIV::Helpers
