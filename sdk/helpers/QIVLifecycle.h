#pragma once
// The SDK's root object. At its creation (Awake) it brings the SDK up in a fixed order, writing a
// numbered breadcrumb ("QIVLifecycle 1" ... "QIVLifecycle 44") to the crash reporter at each step:
// analytics service with collection by consent, SDK configuration, first-launch test, the game's
// hooks, every helper's record, first-launch fields, ids and groups, non-ad SDKs, the app-update
// test, the session test, "cColdLaunch". Then it keeps sessions (a new one after more than 30
// minutes away), calendar days, foreground time (counted only while the app has focus, banked at
// each focus loss) and the usage events of the per-frame tick, and answers the attribution
// service's callbacks.
//
// The SDK clock (engine::EpochClock) is "now" everywhere. A clock that goes backwards never
// yields a negative time, a falling day count or install-age events.
//
// The ad helper is made with the other helpers; the ad SDKs start past the terms gate, and the
// focus changes and the half-hourly tick reach it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "sdk/ads/AdMediationService.h"
#include "sdk/services/AttributionService.h"

namespace QIV::Helpers {

class QIVLifecycle : public engine::Component, public Services::ConversionListener {
 public:
  static constexpr const char* QIV_SDK_VERSION = "2.1.1";
  static constexpr int MIN_MINUTES_BETWEEN_SESSIONS = 30;
  static constexpr int DATA_REQUEST_PREP_TIME_DAYS = 7;

  // Configured values.
  std::string specialsPath;         // the SDK configuration document
  std::string specialsOverlayPath;  // the user's real keys, laid over it; may be empty

  static QIVLifecycle* Shared() { return _shared; }
  static void Reset() { _shared = nullptr; }

  bool coldLaunchSession = true;
  bool isFirstLaunch = false;
  int postLaunchFocusTrueCount = 0;
  int64_t cFocusTrueTimestamp = 0;
  engine::Decimal secSinceActive;
  bool initAdSDKsForAppExecuted = false;
  bool helpersInitialized = false;

  void Init();
  void InitAdSDKsForApp();
  bool ShouldStartNewSession() const;
  void StartNewSessionIfAppropriate();
  void HandleFocus(bool focused);
  // The per-frame work with a given frame time (Update passes the frame's real time).
  void Tick(float deltaSeconds);
  // The analytics start decision: the stored consent result, else the device's geography.
  static bool AnalyticsAllowedByStoredConsentOrGeo();

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void InitNonAdSDKsForApp();
  void ApplyDoNotSell();
  void OncePerSecond(int64_t lifetimeSeconds, int64_t versionSeconds);
  void SendAttributionDataEvent(const std::string& status, const std::function<std::string(const char*)>& value,
                                int firstLaunch);

  static inline QIVLifecycle* _shared = nullptr;
  int64_t _updateOncePerSecond = -1;
  float _lastDelta = -1;
  engine::Decimal _lastDeltaDecimal;
  bool _analyticsAllowed = false;
  bool _refused = false;  // a second lifecycle, which does nothing
  engine::Delegate<const Services::AdMediationService::SdkConfiguration&>::Subscription _mediationStarted;
};

}  // namespace QIV::Helpers
