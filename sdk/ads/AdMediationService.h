#pragma once
// The ad-mediation service as the ad helper uses it: interstitial, rewarded and banner ad units by
// id, with load, ready, show, position and refresh operations, and event notices carrying the
// ad-unit id and an ad-info or error record. Every notice is raised on the main thread from Pump(),
// never from inside the call that caused it, as a phone's SDK delivers them.
//
// A listener re-subscribing replaces its earlier subscription (engine::Delegate), which is how the
// helper registers each handler exactly once however many loads it starts.
//
// Per ad unit the service holds at most one loaded ad, and at most one full-screen ad is on screen
// at a time: a show while one is up fails with FullscreenAdAlreadyShowing. Requests made before the
// service reported itself initialised fail with SdkNotInitialized.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "sdk/ads/AdError.h"
#include "sdk/ads/AdInfo.h"
#include "sdk/ads/AdReward.h"
#include "sdk/ads/HeaderBid.h"

namespace QIV::Services {

class AdMediationService {
 public:
  struct SdkConfiguration {
    bool isTablet = false;
    std::string countryCode;  // two letters, upper case; empty when unknown
  };

  // Interstitial and rewarded notices; rewarded ads add the reward.
  struct FullScreenEvents {
    engine::Delegate<const std::string&, const AdInfo&> onAdLoaded;
    engine::Delegate<const std::string&, const AdError&> onAdLoadFailed;
    engine::Delegate<const std::string&, const AdInfo&> onAdDisplayed;
    engine::Delegate<const std::string&, const AdError&, const AdInfo&> onAdDisplayFailed;
    engine::Delegate<const std::string&, const AdInfo&> onAdClicked;
    engine::Delegate<const std::string&, const AdInfo&> onAdHidden;
    engine::Delegate<const std::string&, const AdInfo&> onAdRevenuePaid;
  };
  struct RewardedEvents : FullScreenEvents {
    engine::Delegate<const std::string&, const AdReward&, const AdInfo&> onAdReceivedReward;
  };
  struct BannerEvents {
    engine::Delegate<const std::string&, const AdInfo&> onAdLoaded;
    engine::Delegate<const std::string&, const AdError&> onAdLoadFailed;
    engine::Delegate<const std::string&, const AdInfo&> onAdClicked;
    engine::Delegate<const std::string&, const AdInfo&> onAdRevenuePaid;
    engine::Delegate<const std::string&, const AdInfo&> onAdExpanded;
    engine::Delegate<const std::string&, const AdInfo&> onAdCollapsed;
  };

  enum class BannerPreset { TopCenter, BottomCenter };

  virtual ~AdMediationService() = default;

  // Start-up. onSdkInitialized is raised once, some time after InitializeSdk, unless the start
  // fails (then it is never raised and the failure is only logged, as on a phone).
  virtual void InitializeSdk(const std::string& sdkKey) = 0;
  virtual bool IsInitialized() const = 0;
  engine::Delegate<const SdkConfiguration&> onSdkInitialized;

  // Privacy and targeting.
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  // The ad networks' data-processing options: {"LDU"} with country and state 0 (the network
  // geolocates) asks for limited data use; an empty list lifts it.
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) = 0;
  // The app's user id, which the service passes to its networks (and to server-side rewards).
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetTargetingKeywords(const std::vector<std::string>& keywords) = 0;
  virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
  virtual void ShowMediationDebugger() = 0;
  // What a mediation debugger would list, a line per ad unit (its state, what it holds); empty
  // when the service has nothing to tell.
  virtual std::vector<std::string> DebuggerLines() const { return {}; }

  // Interstitials.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  virtual void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                  const AdLocalExtra& value) = 0;

  // Rewarded ads.
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // Banners, 320 by 50 density-independent points (90 high on a tablet). Coordinates are such
  // points from the top-left corner of the safe area. A banner starts loading when it is first
  // shown; auto-refresh then reloads it while it is shown.
  virtual void CreateBanner(const std::string& adUnitId, BannerPreset position) = 0;
  virtual void CreateBanner(const std::string& adUnitId, float x, float y) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, const engine::Color& color) = 0;
  virtual void UpdateBannerPosition(const std::string& adUnitId, BannerPreset position) = 0;
  virtual void UpdateBannerPosition(const std::string& adUnitId, float x, float y) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                            const AdLocalExtra& value) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;

  virtual bool IsTablet() const = 0;

  // Main-thread turn: raises the notices that are due. Once per frame.
  virtual void Pump() {}
  // Milliseconds until Pump has something to raise (0: now), or -1 when nothing is pending, so a
  // loop that sleeps while nothing moves knows when to wake.
  virtual int64_t MillisUntilNextNotice() const { return -1; }

  FullScreenEvents interstitialEvents;
  RewardedEvents rewardedEvents;
  BannerEvents bannerEvents;
};

}  // namespace QIV::Services
