#include "sdk/helpers/QIVLifecycle.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/Saturating.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/Utf8.h"
#include "sdk/ads/AdServices.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/DevModePopups.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
using Saving::QIVSave;
using Services::SdkServices;
constexpr const char* TAG = "QIVLifecycle";
constexpr int64_t SESSION_GAP_SECONDS = QIVLifecycle::MIN_MINUTES_BETWEEN_SESSIONS * 60;
constexpr size_t MAX_CONVERSION_TEXT = 64 * 1024;

// Leaves a numbered step in the crash reporter's log, so a crash report shows how far the launch
// or callback got. The numbers are labels and don't run in order: steps 83 to 87 lie between 28
// and 29. With no crash reporter the step is dropped.
void Crumb(const std::string& step) {
  if (Services::CrashReporter* crash = SdkServices::Crash()) crash->Log("QIVLifecycle " + step);
}

QIVAnalytics& Analytics() { return QIVAnalytics::Shared(); }
QIVLegal& Legal() { return QIVLegal::Shared(); }

// The local calendar date of `ms` moved by `dayOffset` whole calendar days, "yyyy-MM-dd".
std::string LocalDate(int64_t ms, int dayOffset) {
  std::time_t t = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));  // floor, for any int64
  std::tm tm{};
  localtime_r(&t, &tm);
  if (dayOffset != 0) {
    tm.tm_mday += dayOffset;
    tm.tm_hour = 12;  // away from any daylight-saving gap
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
    localtime_r(&t, &tm);
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string UtcDate(int64_t ms) { return QIVUtilities::UtcDateText(ms); }

// Conversion data as texts: a null value is "qiv_null", a non-text value its JSON text. Text that
// is not a JSON object (or too large) is logged and read as no data at all.
std::map<std::string, std::string> ParseConversion(const std::string& text, const char* what) {
  std::map<std::string, std::string> out;
  if (text.size() > MAX_CONVERSION_TEXT) {
    engine::Log::Error(TAG, std::string(what) + ": conversion data larger than 64 KB; read as empty");
    return out;
  }
  try {
    // Read bounded, then held sorted: a nested value's text lists its members by name, as before.
    const nlohmann::json j(engine::JsonText::Parse(text, {.maxBytes = MAX_CONVERSION_TEXT}));
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    for (const auto& [k, v] : j.items()) {
      // Numbers and booleans become their JSON text, so a JSON true and the text "true" both
      // arrive as "true". onConversionDataSuccess relies on that for is_first_launch.
      out[k] = v.is_null() ? QIVAnalytics::QIV_NULL : v.is_string() ? v.get<std::string>() : v.dump();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(TAG, std::string(what) + ": conversion data is not a JSON object (" +
                                std::string(e.what()).substr(0, 120) + "); read as empty");
    // dump() can throw on text that isn't valid UTF-8 after some members are already stored.
    // Clearing keeps the promise of all members or none.
    out.clear();
  }
  return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` isn't
  // replaced again. `from` must not be empty: an empty text is found at every position and the
  // loop would not end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

void SetUserProperty(const std::string& name, const std::string& value) {
  // With collection off the property is dropped, not kept for later, so a caller has to set it
  // again once collection is allowed.
  if (!Analytics().CollectionEnabled()) return;
  if (Services::AnalyticsService* a = SdkServices::Analytics()) a->SetUserProperty(name, value);
}
}  // namespace

// Answers before Legal().Init() has run, so it uses the saved consent result and the device's
// country rather than Legal().Data. A saved 1 allows and any other non-zero value refuses; 0,
// which is also the answer when nothing was saved, leaves the choice to the country.
bool QIVLifecycle::AnalyticsAllowedByStoredConsentOrGeo() {
  const int32_t stored = QIVSave::LoadInt(QIVLegal::CONSENT_RESULT_KEY, 0);
  if (stored == 1) return true;
  if (stored != 0) return false;
  const std::string geo = QIVLegal::GetDeviceGeo();
  if (geo.empty()) return false;  // nowhere known: consent cannot be ruled out
  return !QIVLegal::IsConsentRequiredGeo(geo);
}

// Puts the per-launch state back to its start values. Awake calls it before any SDK starts, since
// the session logic reads the focus count and the ad start reads its executed flag.
void QIVLifecycle::Init() {
  postLaunchFocusTrueCount = 0;
  secSinceActive = engine::Decimal();
  coldLaunchSession = true;
  initAdSDKsForAppExecuted = false;
  helpersInitialized = false;
}

void QIVLifecycle::Awake() {
  if (_shared && _shared != this) {
    engine::Log::Error(TAG, "a second lifecycle object was created; it is removed (the app has one)");
    _refused = true;
    scene().Destroy(gameObject());
    return;
  }
  _shared = this;
  QIVSave::InitializeBridge();
  Init();
  scene().time().SetTargetFrameRate(60);

  // Analytics service, collection by consent.
  _analyticsAllowed = AnalyticsAllowedByStoredConsentOrGeo();
  Analytics().SetCollectionEnabled(_analyticsAllowed);
  QIVDebug::LogC(std::string("Analytics collection enabled: ") + (_analyticsAllowed ? "true" : "false"));
  StartRoutine([](QIVLifecycle* self) -> engine::Routine {
    co_await engine::WaitUntil{[] {
      const Services::AnalyticsService* a = SdkServices::Analytics();
      return a && a->IsReady();
    }};
    Analytics().SetCollectionEnabled(self->_analyticsAllowed);
    if (self->helpersInitialized) self->ApplyDoNotSell();
  }(this));
  Crumb("1");

  if (!specialsPath.empty()) Specials::InitializeSpecialsFromFile(specialsPath);
  if (!specialsOverlayPath.empty()) Specials::OverlayFromFile(specialsOverlayPath);
  Crumb("2");
  Popups::PopupManager::InitializeSingleton(scene());
  Popups::DevModePopups::RegisterOperations();
  Crumb("3");
  cFocusTrueTimestamp = QIVUtilities::NOW_MILLI();
  Crumb("4");

  isFirstLaunch = !QIVSave::LoadBool("alreadyHadFirstSession", false);
  if (isFirstLaunch) QIVSave::SaveBool("alreadyHadFirstSession", true);
  Crumb("5");

  if (QIVUniquesBridge* uniques = gameObject().GetComponentInChildren<QIVUniquesBridge>()) {
    QIVUniquesBridge::Init(uniques);
    if (QIVUniquesBridge::Shared()) QIVUniquesBridge::Shared()->InitializeAppHelpers();
  } else {
    engine::Log::Error(TAG, "no app hooks below the lifecycle object; the SDK runs on its defaults");
  }
  Crumb("6");
  Legal().Init();
  Crumb("7");
  QIVAnalytics& analytics = Analytics();
  QIVAnalytics::Sources sources;
  sources.coldLaunchSession = [this] { return coldLaunchSession; };
  sources.secSinceActive = [this] { return secSinceActive; };
  sources.legalConsentFields = [] { return Legal().ConsentFieldsText(); };
  sources.deviceGeoForConsent = [] { return Legal().Data.cDeviceGeoForConsent.value_or(QIVAnalytics::QIV_NULL); };
  sources.adsLifetimeStats = [](const std::string& entry) -> std::optional<std::string> {
    const QIVAdalytics* ads = QIVAdalytics::IfCreated();
    return ads ? ads->LifetimeStatsJson(entry) : std::nullopt;
  };
  sources.mediator = [] {
    const QIVAdHelper* ads = QIVAdHelper::Shared();
    return ads ? ads->mediator : std::string("NOT_SET");
  };
  analytics.SetSources(std::move(sources));
  analytics.Init();
  Crumb("8");
  QIVAdalytics::Shared().Init();
  Crumb("9");
  if (QIVRateAndReview* rate = QIVRateAndReview::Shared()) rate->Init();
  Crumb("10");
  if (QIVAdHelper* ads = QIVAdHelper::Shared()) {
    ads->UseServices(Services::AdServices::Mediation(), Services::AdServices::HeaderBidding());
    ads->sources.termsAcceptancePending = [] { return Legal().TermsAcceptancePending(); };
    ads->sources.consentFormDue = [] { return Legal().AllowConsentFormToShow(); };
    ads->Init();
  }
  // The layout keeps the game clear of the banner whenever one is asked for.
  EngineHelpers::AspectRatioSafeAreaAligner::SetBannerHeightSource(
      [] {
        const QIVAdHelper* ads = QIVAdHelper::Shared();
        return ads && ads->BannerCanShow() ? static_cast<float>(ads->GetBannerHeight()) : 0.0f;
      },
      [] { return QIVUtilities::GetNativeDisplayDensityScale(); });
  Crumb("11");
  helpersInitialized = true;

  if (isFirstLaunch) {
    engine::Log::Info(TAG, "First launch!");
    const int64_t now = QIVUtilities::NOW_MILLI();
    analytics.Data.installTimestamp = now;
    analytics.Data.previousSeshEndTimestamp = now;
    analytics.Data.firstInstallVersion = QIVUtilities::GetAppVersion();
    analytics.Data.firstInstallBuildOrVC = QIVUtilities::GetAppBuildOrVC();
    analytics.SaveData();
  }
  Crumb("12");
  QIVSave::SaveBool("QIVDebug.SHOW_DEBUG_LOGS", QIVDebug::SHOW_DEBUG_LOGS());
  Legal().AssessConsentRequirements();
  Crumb("13");
  analytics.MakeAndSetIdsAndGroups();
  Crumb("14");
  if (ShouldStartNewSession()) {
    QIVAdalytics::Shared().ClearSessionGeneralData();
    Crumb("15");
  }
  InitNonAdSDKsForApp();
  Crumb("30");

  QIVAnalytics::PersistentData& d = analytics.Data;
  if (d.installTimestamp == 0 || d.previousSeshEndTimestamp == 0 || !d.firstInstallVersion ||
      *d.firstInstallVersion == "0" || d.firstInstallBuildOrVC == 0) {
    Crumb("30.01");
    engine::Log::Warning(TAG, "First launch fields unset. Setting now.");
    analytics.SendEvent("cInitUnfinished");
    const int64_t now = QIVUtilities::NOW_MILLI();
    if (d.installTimestamp == 0) d.installTimestamp = now;
    if (d.previousSeshEndTimestamp == 0) d.previousSeshEndTimestamp = now;
    if (!d.firstInstallVersion || *d.firstInstallVersion == "0") d.firstInstallVersion = QIVUtilities::GetAppVersion();
    if (d.firstInstallBuildOrVC == 0) d.firstInstallBuildOrVC = QIVUtilities::GetAppBuildOrVC();
    analytics.SaveData();
  }
  Crumb(std::string("30.1 isFirstLaunch: ") + (isFirstLaunch ? "True" : "False"));
  const std::string version = QIVUtilities::GetAppVersion();
  const int32_t versionCode = QIVUtilities::GetAppBuildOrVC();
  if (!isFirstLaunch && d.lastLaunchVersion && *d.lastLaunchVersion != version) {
    d.currentVersionActiveSecondsBank = engine::Decimal();
    analytics.SendEvent("cAppUpdated");
  } else if (!isFirstLaunch && d.lastLaunchBuildOrVC != 0 && d.lastLaunchBuildOrVC != versionCode) {
    // A build with a new version code only: its first-of-version usage events ("cFOVUsage" + N +
    // "Seconds", once per version code) count from zero too, else such a build never sends them.
    // "cAppUpdated" stays a version-string event.
    d.currentVersionActiveSecondsBank = engine::Decimal();
  }
  d.lastLaunchVersion = version;
  d.lastLaunchBuildOrVC = QIVUtilities::GetAppBuildOrVC();
  analytics.SaveData();
  Crumb("31");
  Legal().UpdateConsentStatusAndFormsIfApplicable();
  Crumb("31.5");
  analytics.SetQivIdAndGroupsProperties();
  Crumb("32");
  if (isFirstLaunch && QIVUniquesBridge::Shared()) QIVUniquesBridge::Shared()->FirstSeshSDKsInitialized();
  Crumb("33");
  StartNewSessionIfAppropriate();
  if (Services::AdMediationService* mediation = Services::AdServices::Mediation()) {
    mediation->SetUserId(d.qivId.value_or(""));
  }
  analytics.SendEvent("cColdLaunch");
  Crumb("43");
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    // Identifiers only at debug level: a developer who asked for them sees them, a shared log never.
    const Services::AttributionService* af = SdkServices::Attribution();
    engine::Log::Debug(TAG, "OS: " + engine::Device::OperatingSystem() + ", package " + engine::Device::AppIdentifier() +
                                ", version " + version + " (" + std::to_string(QIVUtilities::GetAppBuildOrVC()) +
                                "), QIV-SDK Version: " + QIV_SDK_VERSION + ", groups " + std::to_string(d.qivGroup) +
                                " " + std::to_string(d.qivGroupSub) + " " + std::to_string(d.qivGroupSubSub) + " " +
                                std::to_string(d.qivGroupSub3) + " " + std::to_string(d.qivGroupSub4) + ", test tag " +
                                d.qivTestTag.value_or("") + ", dev mode " +
                                (QIVSave::LoadBool("isDevModeEnabled", false) ? "True" : "False") +
                                ", attribution device id " +
                                (af ? af->DeviceId() : std::string()) + ", user id " + d.qivId.value_or("") +
                                ", advertising id " + Legal().AdID);
  }
  Crumb("44");
}

// Needs Awake to have run: InitNonAdSDKsForApp gives the attribution service its key, its listener
// and the anonymise setting, and only then may it start sending.
void QIVLifecycle::Start() {
  if (_refused) return;
  QIVDebug::LogC("Start(): starting install attribution");
  if (Services::AttributionService* af = SdkServices::Attribution()) af->StartSdk();
}

void QIVLifecycle::OnDestroy() {
  // A refused second object must leave the real one registered and its analytics sources in place.
  if (_shared != this) return;
  _shared = nullptr;
  // Analytics read the session times through this object: they fall back to their defaults.
  if (QIVAnalytics* analytics = QIVAnalytics::IfCreated()) analytics->SetSources({});
}

// Tells the app hooks the player's choice in both directions, so an earlier "on" is also taken
// back. It is called repeatedly during a launch, around the steps that start SDKs, so the hooks
// must accept the same answer several times.
void QIVLifecycle::ApplyDoNotSell() {
  QIVUniquesBridge* hooks = QIVUniquesBridge::Shared();
  if (!hooks) return;
  if (Legal().Data.doNotSell) {
    hooks->EnableDoNotSell();
  } else {
    hooks->DisableDoNotSell();
  }
}

void QIVLifecycle::InitNonAdSDKsForApp() {
  const bool consented = Legal().GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics();
  QIVDebug::LogC(std::string("InitNonAdSDKsForApp() ") + (consented ? "true" : "false"));
  ApplyDoNotSell();
  Crumb("16");
  if (Services::AttributionService* af = SdkServices::Attribution()) {
    af->SetDebug(QIVDebug::SHOW_DEBUG_LOGS());
    af->Init(Specials::Get("APPSFLYER_DEV_KEY"), this);
    Crumb("17");
    // Without consent, attribution is anonymised. This is settled before Start() calls StartSdk().
    af->SetAnonymize(!consented);
    Crumb("18");
    SetUserProperty("AF_ID", af->DeviceId());
  }
  QIVUniquesBridge* hooks = QIVUniquesBridge::Shared();
  if (hooks && hooks->SUPPORTS_REMOTE_CONTROL()) {
    QIVRemoteConfig::Shared().Init();
    hooks->InitRemoteControl();
  }
  Crumb("19");
  // Applied a second time because InitRemoteControl may have started something since the first
  // call.
  ApplyDoNotSell();
  Crumb("20");
  if (hooks) hooks->InitUniqueNonAdSDKs();
  Crumb("21");
  Analytics().SendEvent("cInitNonAdSDKsForApp");
  // The ad SDKs come last, after attribution, remote control and the app's own non-ad SDKs.
  InitAdSDKsForApp();
}

void QIVLifecycle::InitAdSDKsForApp() {
  Crumb("22");
  if (Legal().TermsAcceptancePending()) {
    Crumb("23");
    return;
  }
  if (initAdSDKsForAppExecuted) return;
  initAdSDKsForAppExecuted = true;
  QIVDebug::LogC(std::string("InitAdSDKsForApp GDPRNotApplicableOrConsentGrantedForAds: ") +
                 (Legal().GDPRNotApplicableOrConsentGrantedForAds() ? "True" : "False"));
  Crumb("24");
  QIVAdHelper* ads = QIVAdHelper::Shared();
  if (ads) ads->mediator = "APPLOVIN";
  Crumb("25");
  QIVDebug::LogC("Mediator: " + (ads ? ads->mediator : std::string("NOT_SET")));
  Analytics().SetQivIdAndGroupsProperties();
  Crumb("26");
  QIVUniquesBridge* hooks = QIVUniquesBridge::Shared();
  if (hooks) hooks->InitUniqueAdSDKs();
  Crumb("27");
  if (hooks && hooks->USE_APS()) {
    if (Services::HeaderBiddingService* bidding = Services::AdServices::HeaderBidding()) {
      bidding->Initialize(Specials::Get("APS_APP_ID"));
      bidding->SetAdNetworkInfo("APPLOVIN");
      bidding->EnableLogging(QIVDebug::SHOW_DEBUG_LOGS());
      bidding->EnableTesting(false);
    }
  }
  Legal().SetFirebaseAllowAdsPersonalization();
  Crumb("28");
  if (Services::AdMediationService* mediation = Services::AdServices::Mediation()) {
    Crumb("83");
    _mediationStarted = mediation->onSdkInitialized.Subscribe([this](const Services::AdMediationService::SdkConfiguration&) {
      Crumb("84");
      QIVDebug::LogC("AppLovin SDK: onSdkInitialized");
      QIVAdHelper* helper = QIVAdHelper::Shared();
      if (!helper) return;
      helper->mediatorInitialized = true;
      // Where GDPR applies, the ads' consent answer goes to the mediation service.
      if (Legal().Data.cGDPRAppliesString.value_or("") == "YES") {
        if (Services::AdMediationService* m = Services::AdServices::Mediation()) {
          m->SetHasUserConsent(Legal().GDPRNotApplicableOrConsentGrantedForAds());
        }
      }
      Crumb("85");
      ApplyDoNotSell();
      Crumb("86");
      helper->FinishMediatorInitAndStartup();
      Crumb("87");
    });
    mediation->InitializeSdk(Specials::Get("APPLOVIN_KEY"));
    mediation->SetTargetingKeywords(QIVUtilities::GetKeywords());
  }
  Crumb("29");
  Analytics().SendEvent("cInitAdSDKsForApp");
}

bool QIVLifecycle::ShouldStartNewSession() const {
  const int64_t last = Analytics().Data.latestFocusFalseTimestamp;
  if (last == 0) return true;
  const double away = static_cast<double>(engine::Saturating::Sub(QIVUtilities::NOW_MILLI(), last)) / 1000.0;
  return away > static_cast<double>(SESSION_GAP_SECONDS);
}

void QIVLifecycle::StartNewSessionIfAppropriate() {
  Crumb("34");
  const int64_t T = QIVUtilities::NOW_MILLI();
  if (!ShouldStartNewSession()) {
    Crumb("41");
    return;
  }
  QIVAnalytics& analytics = Analytics();
  QIVAnalytics::PersistentData& d = analytics.Data;
  QIVDebug::LogC("Starting new session");
  engine::Saturating::Increment(d.cLTSeshCount);
  d.lifetimeSeshTimeBank += analytics.cCurrentSeshTime();
  d.seshTimeBank = engine::Decimal();
  d.cSeshStartTimestamp = T;
  if (postLaunchFocusTrueCount > 1) {
    QIVAdalytics::Shared().ClearSessionGeneralData();
    Crumb("35");
  }

  // A day counts when today's date is past the previous session's, so a clock set back neither
  // counts a day again nor sends the daily events twice.
  const std::string P = d.previousSeshStartTimestamp == 0 ? "1970-01-01" : LocalDate(d.previousSeshStartTimestamp, 0);
  const std::string N = LocalDate(T, 0);
  if (N > P) {
    engine::Saturating::Increment(d.cDaysActive);
    analytics.SendEvent("cDailyOpen");
    if (P == LocalDate(T, -1)) analytics.SendEvent("cDailyOpenTodayAndYest");
  }
  const std::string PU = d.previousSeshStartTimestamp == 0 ? "1970-01-01" : UtcDate(d.previousSeshStartTimestamp);
  const std::string NU = UtcDate(T);
  if (NU > PU) {
    engine::Saturating::Increment(d.cDaysActiveUTC);
    analytics.SendEvent("cDailyOpenUTC");
    if (PU == UtcDate(T - 86'400'000)) analytics.SendEvent("cDailyOpenTodayAndYestUTC");
  }
  Crumb("36");
  static const int MILESTONES[] = {1, 2, 3, 5, 7, 14, 30, 60, 75, 90, 120, 180, 365, 730};
  if (std::find(std::begin(MILESTONES), std::end(MILESTONES), d.cDaysActiveUTC) != std::end(MILESTONES)) {
    analytics.SendEventOnce("cLTDaysActive" + std::to_string(d.cDaysActiveUTC));
  }
  const int64_t D = engine::Saturating::Sub(T, d.previousSeshStartTimestamp);
  if (d.cLTSeshCount > 1) {
    static const std::pair<const char*, int64_t> RETURNS[] = {
        {"cReturned24", 86'400'999},     {"cReturned48", 172'800'999},   {"cReturned72", 259'200'999},
        {"cReturned168", 604'800'999},   {"cReturned336", 1'209'600'999}, {"cReturned720", 2'592'000'999}};
    for (const auto& [name, bound] : RETURNS) {
      if (D <= bound) break;
      analytics.SendEvent(name);
    }
  }
  Crumb("37");
  if (d.installTimestamp == 0) d.installTimestamp = T;
  if (d.previousSeshEndTimestamp == 0) d.previousSeshEndTimestamp = T;
  d.previousSeshStartTimestamp = T;

  const int64_t A = engine::Saturating::Sub(T, d.installTimestamp);
  if (d.cLTSeshCount > 1 && A >= 0) {  // a negative install age says nothing about the install
    if (A < 86'401'000) {
      analytics.SendEventOnce("cOpenWithin24");
    } else {
      analytics.SendEventOnce("cOpenAfter24");
      if (A <= 172'800'999) analytics.SendEventOnce("cOpenBetween24And48");
      if (A <= 604'800'999) analytics.SendEventOnce("cOpenBetween24And168");
      if (A >= 259'201'000 && A < 345'601'000) {
        analytics.SendEventOnce("cOpenBetween72and96");
      } else if (A >= 518'401'000 && A < 604'801'000) {
        analytics.SendEventOnce("cOpenBetween144And168");
      } else if (A > 604'800'999) {
        analytics.SendEventOnce("cOpenAfter168");
        if (d.cLTSeshCount == 2) analytics.SendEventOnce("cOpen2ndAfter168");
      }
    }
  }
  Crumb("38");
  analytics.SendEvent("cSessionStart");
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->HandleStartOfSession();
  QIVAdalytics::Shared().HandleStartOfSession();
  Crumb("39");
  Crumb("40");
  // Saved now, not at the next focus loss: a crash must not count this session again.
  analytics.SaveData();
  Crumb("42");
}

void QIVLifecycle::OnFocus(bool focused) {
  if (!_refused) HandleFocus(focused);
}

void QIVLifecycle::HandleFocus(bool focused) {
  Crumb("45");
  // Until the first focus loss has been handled, a repeated focus gain is ignored, so the launch
  // can't count its first focus twice.
  if (focused && coldLaunchSession && postLaunchFocusTrueCount > 0) return;
  QIVDebug::LogC(std::string("OnApplicationFocus: ") + (focused ? "true" : "false"));
  Crumb("46");
  QIVAnalytics& analytics = Analytics();
  if (focused) {
    postLaunchFocusTrueCount += 1;
    // Consent is read again before the properties and events below, as it may have changed while
    // the app was away.
    analytics.RefreshConsentState();
    analytics.SetQivIdAndGroupsProperties();
    Crumb("47");
    Legal().HandleOnApplicationFocusTrue();
    Crumb("48");
    cFocusTrueTimestamp = QIVUtilities::NOW_MILLI();
    // The first gain belongs to the cold launch, whose session Awake has already handled.
    if (postLaunchFocusTrueCount > 1) {
      StartNewSessionIfAppropriate();
      Crumb("49");
    }
    if (QIVAdHelper* ads = QIVAdHelper::Shared()) ads->HandleOnApplicationFocusTrue();
    if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->HandleOnApplicationFocusTrue();
    Crumb("50");
    analytics.SendEventOnce("cUsage0Seconds");
    analytics.SendEventOncePerVC("cFOVUsage0Seconds");
    analytics.SendEventOnce("cFirstOpen");
    return;
  }
  Crumb("51");
  // The running seconds move into both banks and are then zeroed, so nothing is counted twice: a
  // second loss without a gain between adds 0.
  analytics.Data.seshTimeBank += secSinceActive;
  analytics.Data.currentVersionActiveSecondsBank += secSinceActive;
  secSinceActive = engine::Decimal();
  // Back to -1, because secSinceActive starts from 0 again. With the old value kept, no tick would
  // run until the new stretch had outlasted the last one.
  _updateOncePerSecond = -1;
  // ShouldStartNewSession measures the next absence from this moment.
  analytics.Data.latestFocusFalseTimestamp = QIVUtilities::NOW_MILLI();
  Crumb("52");
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->HandleOnApplicationFocusFalse();
  Crumb("53");
  if (QIVAdHelper* ads = QIVAdHelper::Shared()) ads->HandleOnApplicationFocusFalse();
  Crumb("54");
  if (QIVAdalytics* ads = QIVAdalytics::IfCreated()) ads->HandleOnApplicationFocusFalse();
  Crumb("55");
  Legal().HandleOnApplicationFocusFalse();
  Crumb("56");
  if (QIVRateAndReview* rate = QIVRateAndReview::Shared()) rate->HandleOnApplicationFocusFalse();
  Crumb("57");
  analytics.HandleOnApplicationFocusFalse();
  Crumb("58");
  // Cleared last, so the handlers above still see the cold-launch session, which analytics reads
  // through its source. From now on repeated focus gains are no longer filtered.
  coldLaunchSession = false;
  Crumb("59");
}

void QIVLifecycle::Update() {
  if (_refused) return;
  // Foreground time runs only while the app has the user; the real frame time, so a paused game
  // (time scale 0) still counts as used.
  Tick(scene().focused() ? time().unscaledDeltaTime() : 0.0f);
}

// The services are pumped on every call, also with a delta of 0 while the app is out of focus, so
// their callbacks keep arriving; only the clock stands still.
void QIVLifecycle::Tick(float deltaSeconds) {
  QIVAnalytics::Shared().Pump();
  if (Services::AttributionService* af = SdkServices::Attribution()) af->Pump();
  if (Services::ConsentPlatform* consent = SdkServices::Consent()) consent->Pump();
  if (deltaSeconds > 0) {
    // Frame times repeat (a fixed step, a steady refresh rate): the conversion is done once per
    // distinct value, so a frame costs a decimal addition and a comparison.
    if (deltaSeconds != _lastDelta) {
      _lastDelta = deltaSeconds;
      _lastDeltaDecimal = engine::Decimal::FromFloat(deltaSeconds);
    }
    secSinceActive += _lastDeltaDecimal;
  }
  // Starts at 0, which is above the initial -1, so second 0 gets a tick of its own as soon as the
  // app runs.
  const int64_t S = secSinceActive.Truncate();
  // Every whole second passed runs its tick, also when one long frame passed several: a stall
  // must not skip the 10- and 30-minute marks. A very long stall catches up on its last hour.
  if (S <= _updateOncePerSecond) return;
  QIVAnalytics& analytics = Analytics();
  const int64_t E = analytics.cLTSeshTime().Truncate();
  const int64_t V = analytics.cCurrentVersionActiveSeconds().Truncate();
  const int64_t first = std::max(_updateOncePerSecond + 1, S - 3600);
  // Each missed second gets the totals it would have had. If the last tick was 9 and S is now 12
  // with E at 602, the calls get 600, 601 and 602, so the 600-second mark is still met.
  for (int64_t s = first; s <= S; ++s) OncePerSecond(E - (S - s), V - (S - s));
  _updateOncePerSecond = S;
}

void QIVLifecycle::OncePerSecond(int64_t E, int64_t V) {
  Crumb("60");
  QIVAnalytics& analytics = Analytics();
  if (E % 600 == 0) {
    analytics.SendEvent("cUsageInterval10m");
    const uint64_t I = static_cast<uint64_t>(engine::Saturating::Sub(QIVUtilities::NOW_MILLI(), analytics.Data.installTimestamp));
    if (I >= 86'401'000 && I < 172'801'000) {
      analytics.SendEvent("cUsageInterval10m24to48");
    } else if (I >= 259'201'000 && I < 345'601'000) {
      analytics.SendEvent("cUsageInterval10m72to96");
    } else if (I >= 604'801'000 && I <= 691'200'999) {
      analytics.SendEvent("cUsageInterval10m168to192");
    }
  }
  static const std::pair<int64_t, const char*> USAGE[] = {
      {10, "cUsage10Seconds"},     {20, "cUsage20Seconds"},     {30, "cUsage30Seconds"},     {60, "cUsage60Seconds"},
      {120, "cUsage120Seconds"},   {300, "cUsage300Seconds"},   {600, "cUsage600Seconds"},   {1800, "cUsage1800Seconds"},
      {3600, "cUsage3600Seconds"}, {36000, "cUsage36000Seconds"}};
  for (const auto& [bound, name] : USAGE) {
    if (E <= bound) break;
    analytics.SendEventOnce(name);
  }
  Crumb("61");
  static const int64_t FOV[] = {10, 20, 30, 60, 120, 300, 600};
  if (std::find(std::begin(FOV), std::end(FOV), V) != std::end(FOV)) {
    analytics.SendEventOncePerVC("cFOVUsage" + std::to_string(V) + "Seconds");
  }
  Crumb("62");
  if (E > 0 && E % 1800 == 0) {
    if (QIVAdHelper* ads = QIVAdHelper::Shared()) ads->RefreshStaleFullsSkipCheck(false);
    Crumb("63");
  }
}

// Sends one attribution event per install to both analytics and attribution; a saved flag turns
// later calls away. `value` looks up a key in the conversion data, and firstLaunch is 1, 0 or -1
// for unknown.
void QIVLifecycle::SendAttributionDataEvent(const std::string& status,
                                            const std::function<std::string(const char*)>& value, int firstLaunch) {
  if (QIVSave::LoadBool("Analytics_cAppsFlyerLoadedAttrDataSent", false)) return;
  static const std::pair<const char*, const char*> PARAMS[] = {
      {"cAFMediaSource", "media_source"}, {"cAFCampaign", "campaign"},     {"cAFClickId", "clickid"},
      {"cAFSiteId", "af_siteid"},         {"cAFSub1", "af_sub1"},          {"cAFSub2", "af_sub2"},
      {"cAFSub3", "af_sub3"},             {"cAFSub4", "af_sub4"},          {"cAFSub5", "af_sub5"},
      {"cAFKeywords", "af_keywords"},     {"cAFClickTime", "click_time"},  {"cAFInstallTime", "install_time"},
      {"cAFAgency", "agency"},            {"cAFIsFB", "is_fb"},            {"cAFFBAdId", "ad_id"},
      {"cAFFBCampaignId", "campaign_id"}, {"cAFFBAdSet", "adset"},         {"cAFFBAdSetId", "adset_id"},
      {"cAFOrigCost", "orig_cost"},       {"cAFCostCentsUSD", "cost_cents_USD"}};
  EventParams p;
  for (const auto& [param, key] : PARAMS) {
    // An organic install has no campaign data, so every parameter says "Organic" and `value` isn't
    // asked.
    p.Set(param, status == "Organic" ? std::string("Organic") : QIVUtilities::LimitTo100Chars(value(key)));
  }
  p.Set("cAFIsFirstLaunch", int32_t{firstLaunch});
  p.Set("QIV_ID", Analytics().Data.qivId.value_or(QIVAnalytics::QIV_NULL));
  Analytics().SendFirebaseEvent("cAFAttributionData", p);
  Analytics().SendAFEvent("cAFAttributionData", p);
  // Saved after both sends, so an app that ends in between sends the event again rather than
  // losing it.
  QIVSave::SaveBool("Analytics_cAppsFlyerLoadedAttrDataSent", true);
}

// Listener call for loaded conversion data. Unreadable data arrives here as an empty map: the
// status is then neither organic nor non-organic, nothing about the source is stored, and
// is_first_launch falls back to "false".
void QIVLifecycle::onConversionDataSuccess(const std::string& conversionData) {
  Crumb("64");
  const std::map<std::string, std::string> data = ParseConversion(conversionData, "onConversionDataSuccess");
  auto get = [&](const char* key, const char* fallback = QIVAnalytics::QIV_NULL) {
    const auto it = data.find(key);
    return it == data.end() ? std::string(fallback) : it->second;
  };
  for (const auto& [k, v] : data) QIVDebug::LogC("AppsFlyer - onConversionDataSuccess: key: " + k + " = " + v);
  std::string first = get("is_first_launch", "false");
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
  // Lower-casing above lets "True" count as well. Any other text gives -1, which is reported as it
  // is but otherwise handled like "not the first launch".
  const int F = first == "true" ? 1 : first == "false" ? 0 : -1;
  Crumb("65");
  const std::string status = get("af_status");
  if (status == "Non-organic") {
    Crumb("66");
    const std::string source = get("media_source"), campaign = get("campaign"), site = get("af_siteid");
    Crumb("67");
    QIVSave::SaveString("AF_Attr-mediaSource", source);
    QIVSave::SaveString("AF_Attr-campaign", campaign);
    // Keeps the first campaign ever seen, while AF_Attr-campaign above follows the latest data.
    if (QIVSave::LoadString("AF_Attr-campaign-only-set-once", "not_set") == "not_set") {
      QIVSave::SaveString("AF_Attr-campaign-only-set-once", campaign);
    }
    QIVSave::SaveString("AF_Attr-siteId", site);
    for (int i = 1; i <= 5; ++i) {
      QIVSave::SaveString("AF_Attr-sub" + std::to_string(i), get(("af_sub" + std::to_string(i)).c_str()));
    }
    QIVDebug::LogC("AppsFlyer: This is a non organic install. Media source: " + source + " Campaign: " + campaign);
    Crumb("68");
    SetUserProperty("AF_MEDIA_SOURCE", source);
    // Shortens the campaign name for the property only; the saved text and the event keep the full
    // one. "Parsnipvale Campaign 7" becomes "2 C 7".
    SetUserProperty("AF_CAMPAIGN", ReplaceAll(ReplaceAll(campaign, "Campaign", "C"), "Parsnipvale", "2"));
    SetUserProperty("AF_SITE_ID", site);
    Crumb("69");
    SendAttributionDataEvent(status, [&](const char* key) { return get(key); }, F);
    Crumb("70");
  } else if (status == "Organic") {
    Crumb("71");
    QIVSave::SaveString("AF_Attr-mediaSource", "Organic");
    QIVDebug::LogC("AppsFlyer: This is an organic install.");
    SetUserProperty("AF_MEDIA_SOURCE", "Organic");
    SetUserProperty("AF_CAMPAIGN", QIVAnalytics::QIV_NULL);
    SetUserProperty("AF_SITE_ID", QIVAnalytics::QIV_NULL);
    Crumb("72");
    SendAttributionDataEvent(status, [&](const char*) { return std::string("Organic"); }, F);
    Crumb("73");
  } else {
    Crumb("74");
  }
  Crumb("75");
  // Load time is only reported for a first launch. Otherwise the flag is set without an event, so
  // a later callback can't report a time either.
  if (F != 1) {
    QIVSave::SaveBool("Analytics_cAppsFlyerAttrDataTimeLogged", true);
    Crumb("78");
    return;
  }
  Crumb("76");
  if (!QIVSave::LoadBool("Analytics_cAppsFlyerAttrDataTimeLogged", false)) {
    EventParams p;
    // Measured as the current session's active time, not as time since the request.
    p.Set("cSecondsToLoad", Analytics().cCurrentSeshTime());
    Analytics().SendFirebaseEvent("cAppsFlyerLoadedAttrData", p);
    QIVSave::SaveBool("Analytics_cAppsFlyerAttrDataTimeLogged", true);
    Crumb("77");
  }
}

void QIVLifecycle::onConversionDataFail(const std::string& error) {
  Crumb("79");
  engine::Log::Warning(TAG, "AppsFlyer onInstallConversionDataLoaded:error getting conversion data: " +
                                QIVUtilities::LimitTo100Chars(error));
  // Shares its flag with the success path, so an install reports one load time or one failure,
  // whichever comes first. The attribution event has its own flag and can still follow a failure.
  if (QIVSave::LoadBool("Analytics_cAppsFlyerAttrDataTimeLogged", false)) return;
  Crumb("80");
  EventParams p;
  p.Set("cSecondsToLoad", Analytics().cCurrentSeshTime());
  p.Set("errorMessage", QIVUtilities::LimitTo100Chars(error));
  Analytics().SendFirebaseEvent("cAppsFlyerLoadedAttrDataFail", p);
  QIVSave::SaveBool("Analytics_cAppsFlyerAttrDataTimeLogged", true);
  Crumb("81");
}

void QIVLifecycle::onAppOpenAttribution(const std::string& attributionData) {
  QIVDebug::LogC("AppsFlyer - onAppOpenAttribution");
  (void)ParseConversion(attributionData, "onAppOpenAttribution");
}

void QIVLifecycle::onAppOpenAttributionFailure(const std::string& error) {
  QIVDebug::LogC("AppsFlyer - onAppOpenAttributionFailure");
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVLifecycle", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVLifecycle::Reset};
}  // namespace
