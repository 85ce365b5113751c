#pragma once
// The one door through which the app reports events. Every event carries the common parameters
// (install age, days, session times, ad stats, consent, mediator) and then the game's, and goes to
// the attribution service at once and to the analytics service when it is ready: events sent
// before that wait in one bounded queue, sent from Pump() in the first frame the service is ready.
// With collection switched off (no consent) nothing leaves the process.
//
// The record under "SavedAppData-QIVAnalytics" holds the user id, five group numbers drawn once
// per install, the test tag, and the session and version bookkeeping the lifecycle keeps.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Decimal.h"
#include "sdk/helpers/EventParams.h"
#include "sdk/saving/RecordField.h"
#include "sdk/saving/SavedAppDataOwner.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AttributionService.h"

namespace QIV::Helpers {

class QIVAnalytics : public Saving::SavedAppDataOwner<QIVAnalytics> {
 public:
  static constexpr const char* CLASS_NAME = "QIVAnalytics";
  static constexpr const char* SAVE_KEY = "SavedAppData-QIVAnalytics";
  static constexpr const char* QIV_SDK_VERSION = "2.1.1";
  static constexpr const char* QIV_NULL = "qiv_null";
  // Events waiting for the analytics service; past this the oldest go (logged once per run).
  static constexpr size_t MAX_WAITING = 1000;
  // What a real analytics service takes: 25 parameters an event, 36 characters a user property.
  static constexpr size_t MAX_EVENT_PARAMS = 25;
  static constexpr size_t MAX_USER_PROPERTY_VALUE = 36;

  struct PersistentData {
    std::optional<std::string> qivId;
    int32_t qivGroup = 0, qivGroupSub = 0, qivGroupSubSub = 0, qivGroupSub3 = 0, qivGroupSub4 = 0;
    std::optional<std::string> qivTestTag;
    int64_t installTimestamp = 0;
    int64_t latestFocusFalseTimestamp = 0;
    int64_t cSeshStartTimestamp = 0;
    int64_t previousSeshEndTimestamp = 0;
    int32_t cLTSeshCount = 0;
    engine::Decimal seshTimeBank;
    engine::Decimal lifetimeSeshTimeBank;
    engine::Decimal currentVersionActiveSecondsBank;
    int64_t previousSeshStartTimestamp = 0;
    int32_t cDaysActive = 0;
    int32_t cDaysActiveUTC = 0;
    int32_t firstInstallBuildOrVC = 0;
    std::optional<std::string> firstInstallVersion = "0";
    int32_t lastLaunchBuildOrVC = 0;
    std::optional<std::string> lastLaunchVersion;

    void InitializeFields();
    static constexpr auto Fields() {
      using P = PersistentData;
      using Saving::Field;
      return std::make_tuple(
          Field("qivId", &P::qivId), Field("qivGroup", &P::qivGroup), Field("qivGroupSub", &P::qivGroupSub),
          Field("qivGroupSubSub", &P::qivGroupSubSub), Field("qivGroupSub3", &P::qivGroupSub3),
          Field("qivGroupSub4", &P::qivGroupSub4), Field("qivTestTag", &P::qivTestTag),
          Field("installTimestamp", &P::installTimestamp),
          Field("latestFocusFalseTimestamp", &P::latestFocusFalseTimestamp),
          Field("cSeshStartTimestamp", &P::cSeshStartTimestamp),
          Field("previousSeshEndTimestamp", &P::previousSeshEndTimestamp), Field("cLTSeshCount", &P::cLTSeshCount),
          Field("seshTimeBank", &P::seshTimeBank), Field("lifetimeSeshTimeBank", &P::lifetimeSeshTimeBank),
          Field("currentVersionActiveSecondsBank", &P::currentVersionActiveSecondsBank),
          Field("previousSeshStartTimestamp", &P::previousSeshStartTimestamp), Field("cDaysActive", &P::cDaysActive),
          Field("cDaysActiveUTC", &P::cDaysActiveUTC), Field("firstInstallBuildOrVC", &P::firstInstallBuildOrVC),
          Field("firstInstallVersion", &P::firstInstallVersion),
          Field("lastLaunchBuildOrVC", &P::lastLaunchBuildOrVC), Field("lastLaunchVersion", &P::lastLaunchVersion));
    }
  };

  // Values other helpers own, read when an event is built. Until a helper is there its default
  // stands: not a cold-launch session, no foreground seconds, no mediator, no ad data, and the
  // consent fields of a user who has seen nothing yet.
  struct Sources {
    std::function<bool()> coldLaunchSession;
    std::function<engine::Decimal()> secSinceActive;
    std::function<std::string()> mediator;
    // The JSON text of the lifetime ad stats entry ("banner", "full"); nullopt while there is no
    // ad data at all.
    std::function<std::optional<std::string>(const std::string& entry)> adsLifetimeStats;
    // notice shown, accepted, GDPR applies, response recorded: "0|0|UNKNOWN|0" by default.
    std::function<std::string()> legalConsentFields;
    std::function<std::string()> deviceGeoForConsent;  // "UNKNOWN" by default
  };

  static QIVAnalytics& Shared();
  static QIVAnalytics* IfCreated();  // without creating it
  static bool IsInitialized();
  // Drops the instance (tests, the end of the program); the services are not touched.
  static void Reset();

  PersistentData Data;

  void Init();
  void SetSources(Sources sources) { _sources = std::move(sources); }
  void HandleOnApplicationFocusFalse();

  void SendEvent(const std::string& eventName);
  void SendEventOnce(const std::string& eventName);
  void SendEventOncePerVC(const std::string& eventName);
  void SendWithinXTimeEvent(const std::string& eventNameBase, const std::vector<std::string>& ignoreTimeFrames = {});
  void SendFirebaseEvent(const std::string& eventName, const EventParams& parameters);
  void SendAFEvent(const std::string& eventName, const EventParams& eventParams);

  EventParams QIVAnalyticsEventParams() const;
  EventParams QIVUserPropertyParamsForAppsFlyer() const;
  // Within MAX_EVENT_PARAMS, names and order kept: an event that adds its own parameters to the
  // common and game ones (remote configuration, custom ads, support messages) gives up the board's
  // in-play counters first ("cHandCount", "cCurrentMatches", "cGameTime"), which say nothing about
  // a fetch or an ad; should that not do, its last parameters, with one warning per event name.
  std::vector<Services::AnalyticsParam> FitParams(const std::string& eventName,
                                                  std::vector<Services::AnalyticsParam> params);
  // The test tag as user properties within MAX_USER_PROPERTY_VALUE: "QIV_TEST_TAG" holds the whole
  // segments that fit, comma-framed, and the rest go on in "QIV_TEST_TAG_2", "QIV_TEST_TAG_3", ...
  // so a containment test for ",cc11," works on each. A tag without framing is cut.
  static std::vector<std::pair<std::string, std::string>> TestTagUserProperties(const std::string& tag);
  static std::vector<Services::AnalyticsParam> DictToFbParamDict(const EventParams& rawDict);
  static std::vector<Services::AnalyticsParam> DictToFbParamDict(EventParams&& rawDict);
  static Services::AttributionParams DictToAFParamDict(const EventParams& rawDict);
  // The parameters as one JSON object's text, for log lines.
  static std::string ParamsJsonText(const EventParams& params);

  void MakeAndSetIdsAndGroups();
  void SetQivIdAndGroupsProperties();
  void PrimeAnalyticsWithKeyEvents();

  int32_t cDaysSinceInstall() const;
  int32_t cDaysSincePreviousSesh() const;
  engine::Decimal cCurrentSeshTime() const;
  engine::Decimal cLTSeshTime() const;
  engine::Decimal cCurrentVersionActiveSeconds() const;

  // Collection by consent: off means no event, property or id reaches any service.
  void SetCollectionEnabled(bool enabled);
  bool CollectionEnabled() const { return _collection; }
  // The consent text every event carries is read once; consent changes call this.
  void RefreshConsentState() { _consentState.reset(); }

  // Sends what waited for the analytics service, once it is ready. Once per frame.
  void Pump();
  size_t WaitingCount() const { return _waiting.size(); }

  int SentCount(const std::string& name) const;
  bool TestTagContains(const std::string& framedSegment) const {
    return Data.qivTestTag && Data.qivTestTag->find(framedSegment) != std::string::npos;
  }
  std::string TestTag() const { return Data.qivTestTag.value_or(""); }

 private:
  const std::string& ConsentState() const;
  void SendFirebase(const std::string& eventName, std::vector<Services::AnalyticsParam> params);
  bool Ready() const;

  Sources _sources;
  bool _collection = true;
  mutable std::optional<std::string> _consentState;
  struct Waiting {
    std::string name;
    std::vector<Services::AnalyticsParam> params;
  };
  std::deque<Waiting> _waiting;
  size_t _droppedWaiting = 0;
  std::set<std::string> _cutTold;  // events whose last parameters were left out, said once each
  size_t _testTagParts = 0;        // test-tag user properties last set
  std::map<std::string, int> _sent;
  std::map<std::string, bool> _onceKnown;   // once-per-install markers already looked up
  std::map<std::string, int32_t> _vcKnown;  // per-version markers already looked up
};

}  // namespace QIV::Helpers
