#include "sdk/helpers/QIVLegal.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/popups/PopupTokens.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
using Saving::QIVSave;
using Services::ConsentStatus;
using Services::SdkServices;
using Status = QIVDataRequestStatus;
constexpr const char* TAG = "QIVLegal";

// Holds the single instance. Shared creates it on demand, IfCreated may return null, and
// ResetForTesting destroys it.
std::unique_ptr<QIVLegal>& Instance() {
  static std::unique_ptr<QIVLegal> instance;
  return instance;
}
bool g_isInitialized = false;
// Read once, inside Init, so AcceptTermsAtInit has an effect only when called before it.
bool g_acceptTermsAtInit = false;
// Replaceable popup and text-input functions. An empty one makes Show and InputText fall back to
// the popup manager.
QIVLegal::Ui& CurrentUi() {
  static QIVLegal::Ui ui;
  return ui;
}
std::function<std::string()>& TimeZoneOverride() {
  static std::function<std::string()> f;
  return f;
}

QIVAnalytics& Analytics() { return QIVAnalytics::Shared(); }
void Event(const std::string& name) { Analytics().SendEvent(name); }

const char* StatusText(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "UNKNOWN";
    case ConsentStatus::NotRequired: return "NOT_REQUIRED";
    case ConsentStatus::Required: return "REQUIRED";
    case ConsentStatus::Obtained: return "OBTAINED";
  }
  // Reached for a number outside the enum; the switch has no default, so a compiler can warn about
  // a newly added status.
  return "error, other";
}

// Does nothing while no lifecycle object exists. It is called on focus gains without pending terms
// and again when the terms are accepted, so InitAdSDKsForApp can be called repeatedly.
void StartAdSdks() {
  if (QIVLifecycle* lifecycle = QIVLifecycle::Shared()) lifecycle->InitAdSDKsForApp();
}

// Typed text goes into a log line: bounded, and on one line.
std::string Printable(const std::string& text) {
  std::string s = QIVUtilities::LimitTo100Chars(text);
  for (char& c : s) {
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative,
    // compare below 0x20 and be blanked along with the real control characters.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return s;
}
}  // namespace

// Compared exactly, so codes must be upper case, as GetDeviceGeo returns them. Both "GB" and "UK"
// are listed, so either spelling matches. The declared count must equal the number of entries: a
// shortfall would leave null pointers at the end, which cannot be compared with a string_view.
const char* const QIVLegal::CONSENT_REQUIRED_GEOS[CONSENT_REQUIRED_GEO_COUNT] = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
    "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO", "UK", "BR", "NC", "RE", "MQ"};

// Show passes this text to the popup manager as the popup's name, so renaming one here also means
// renaming what the manager looks up.
const char* LegalPopupName(LegalPopup popup) {
  switch (popup) {
    case LegalPopup::TermsAndPrivacy: return "TermsAndPrivacy";
    case LegalPopup::LegalPopupData: return "LegalPopupData";
    case LegalPopup::LegalPopupNoData: return "LegalPopupNoData";
    case LegalPopup::LegalZipCodeCheck: return "LegalZipCodeCheck";
    case LegalPopup::LegalDataOptions: return "LegalDataOptions";
    case LegalPopup::LegalDataOptionsNone: return "LegalDataOptionsNone";
    case LegalPopup::RequestMyDataWarning: return "RequestMyDataWarning";
    case LegalPopup::RequestMyDataRequest: return "RequestMyDataRequest";
    case LegalPopup::RequestMyDataRequested: return "RequestMyDataRequested";
    case LegalPopup::RequestMyDataReady: return "RequestMyDataReady";
    case LegalPopup::RequestMyDataSending: return "RequestMyDataSending";
    case LegalPopup::DeleteMyDataWarning: return "DeleteMyDataWarning";
    case LegalPopup::DeleteMyDataDelete: return "DeleteMyDataDelete";
    case LegalPopup::DeleteMyDataConfirm: return "DeleteMyDataConfirm";
    case LegalPopup::DataOptionsConsentStatus: return "DataOptionsConsentStatus";
    case LegalPopup::DataOptionsDoNotSellStatus: return "DataOptionsDoNotSellStatus";
    case LegalPopup::DataOptionsDoNotSellChanged: return "DataOptionsDoNotSellChanged";
  }
  return "";
}

// Creating the instance does not load anything. Stored choices are available in Data only after
// Init.
QIVLegal& QIVLegal::Shared() {
  if (!Instance()) Instance() = std::make_unique<QIVLegal>();
  return *Instance();
}
// For callbacks that may arrive after the instance is gone; unlike Shared, it does not bring a new
// one into being.
QIVLegal* QIVLegal::IfCreated() { return Instance().get(); }
bool QIVLegal::IsInitialized() { return g_isInitialized; }

void QIVLegal::Reset() {
  Instance().reset();
  g_isInitialized = false;
  g_acceptTermsAtInit = false;
  CurrentUi() = {};
  TimeZoneOverride() = nullptr;
  Popups::PopupTokens::SetSources({});
}

void QIVLegal::UseUi(Ui ui) { CurrentUi() = std::move(ui); }
void QIVLegal::UseTimeZoneName(std::function<std::string()> name) { TimeZoneOverride() = std::move(name); }
void QIVLegal::AcceptTermsAtInit(bool accept) { g_acceptTermsAtInit = accept; }

std::string QIVLegal::TimeZoneStandardName() {
  if (TimeZoneOverride()) return TimeZoneOverride()();
  // tzname is filled from the current zone by tzset. Entry 0 is the standard-time name, so Los
  // Angeles gives "PST" in summer as well, which AssessConsentRequirements relies on.
  tzset();
  return tzname[0] ? tzname[0] : "";
}

// Runs once; later calls return at once. The fields are initialised before LoadData so that
// loading starts from a defined state.
void QIVLegal::Init() {
  if (g_isInitialized) return;
  Data.InitializeFields();
  LoadData();
  g_isInitialized = true;
  RegisterPopupFunctions();
  // The sources are functions, not values, so a popup text built later shows the do-not-sell flag,
  // request id and ad consent as they are at that moment.
  Popups::PopupTokens::SetSources({[] { return Shared().Data.doNotSell; },
                                   [] { return Shared().Data.cDataRequestId.value_or(""); },
                                   [] { return Shared().GDPRNotApplicableOrConsentGrantedForAds(); }});
  // Terms that are already accepted keep their stored timestamp.
  if (g_acceptTermsAtInit && !Data.cTermsAndPrivacyAccepted) {
    engine::Log::Info(TAG, "starting with the terms accepted (test driver)");
    Data.cTermsAndPrivacyAccepted = true;
    Data.cTermsAndPrivacyAcceptedTimestamp = QIVUtilities::NOW_MILLI();
    SaveData();
  }
  RefreshAdIdAuthStatus();
}

// The carrier's country wins over the locale's. With carrier "UNAVAILABLE" and locale "de" the
// result is "DE"; with neither it is "". The lookup is made anew on every call and does not touch
// the geo stored in Data.
std::string QIVLegal::GetDeviceGeo() {
  QIVNativeMisc& native = QIVNativeMisc::Shared();
  auto clean = [](std::string code) {
    if (code == "UNAVAILABLE") return std::string();
    // toupper is defined for unsigned char values and EOF, so a negative char must be converted
    // first.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
  };
  const std::string carrier = clean(native.nativeGetCarrierGeo());
  if (!carrier.empty()) {
    QIVDebug::LogC("GetDeviceGeo() obtained from carrier: " + carrier);
    return carrier;
  }
  const std::string locale = clean(native.nativeGetLocaleGeo());
  if (!locale.empty()) {
    QIVDebug::LogC("GetDeviceGeo() obtained from Locale: " + locale);
    return locale;
  }
  QIVDebug::LogC("GetDeviceGeo() UNAVAILABLE from carrier or locale");
  return "";
}

bool QIVLegal::IsConsentRequiredGeo(std::string_view geo) {
  return std::find(std::begin(CONSENT_REQUIRED_GEOS), std::end(CONSENT_REQUIRED_GEOS), geo) !=
         std::end(CONSENT_REQUIRED_GEOS);
}

// Decides the device's geo and whether GDPR applies, and stores both. Once they hold something
// other than "UNKNOWN" they are kept, so a player who travels keeps the first decision. A missing
// value counts as "UNKNOWN". For example, a first run with geo "DE" stores "YES", and one with
// "US" stores "NO".
void QIVLegal::AssessConsentRequirements() {
  bool changed = false;
  if (Data.cDeviceGeoForConsent.value_or("UNKNOWN") == "UNKNOWN") {
    Data.cDeviceGeoForConsent = GetDeviceGeo();
    changed = true;
  }
  const std::string geo = Data.cDeviceGeoForConsent.value_or("");
  if (Data.cGDPRAppliesString.value_or("UNKNOWN") == "UNKNOWN") {
    Data.cGDPRAppliesString = IsConsentRequiredGeo(geo) ? "YES" : "NO";
    QIVDebug::LogC("GDPR applies set to: " + *Data.cGDPRAppliesString);
    changed = true;
  }
  const std::string zone = TimeZoneStandardName();
  QIVDebug::LogC("cGDPRApplies: " + Data.cGDPRAppliesString.value_or("") + ", DeviceGeo " + geo);
  QIVDebug::LogC("TimeZoneInfo.Local.StandardName = " + zone);
  // A US device outside the Pacific zone takes the terms requirement from the game's hook, or none
  // without a hook. This is evaluated on every call, so a changed hook setting takes effect. For
  // "PST", and for other countries, the stored requirement is left as it is.
  if (geo == "US" && zone != "PST") {
    const QIVUniquesBridge* hooks = QIVUniquesBridge::Shared();
    Data.cTermsAndPrivacyAcceptanceRequired = hooks ? hooks->SHOW_USA_TC_OUTSIDE_OF_CALI() : false;
    SaveData();
  } else if (changed) {
    SaveData();
  }
}

// Both the start of the ad SDKs on focus and the showing of the consent form wait until this is
// false.
bool QIVLegal::TermsAcceptancePending() const {
  return Data.cTermsAndPrivacyAcceptanceRequired && !Data.cTermsAndPrivacyAccepted;
}

// Four fields in fixed order: notice shown, terms accepted, GDPR applies, response recorded. With
// the notice shown, the terms accepted, GDPR applying and no answer yet, the text is "1|1|YES|0".
std::string QIVLegal::ConsentFieldsText() const {
  return std::string(Data.cTermsAndPrivacyNoticeShown ? "1" : "0") + "|" + (Data.cTermsAndPrivacyAccepted ? "1" : "0") +
         "|" + Data.cGDPRAppliesString.value_or(QIVAnalytics::QIV_NULL) + "|" + (Data.cGDPRResponseRecorded ? "1" : "0");
}

// ---- Consent flow ----

void QIVLegal::UpdateConsentStatusAndFormsIfApplicable() {
  // Anything but a stored "YES" skips the consent platform, so AssessConsentRequirements has to
  // have decided first.
  if (Data.cGDPRAppliesString.value_or("") != "YES") return;
  Event("cGDPRUpdateConsent");
  // Counted before the request goes out, so the failure handler sees the right number even if the
  // platform calls back at once.
  _consentInfoUpdateAttempts += 1;
  // A form from an earlier round is dropped, so an outdated one cannot be shown while the new
  // status is being fetched.
  _consentForm.reset();
  _consentInfoUpdated = false;
  Services::ConsentPlatform* platform = SdkServices::Consent();
  if (!platform) {
    engine::Log::Error(TAG, "no consent platform; consent stays as stored");
    return;
  }
  Services::ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  params.debugGeographyEnabled = false;
  // The callbacks capture nothing and look the instance up when they run. A reply that arrives
  // after the instance was destroyed is ignored.
  platform->RequestConsentInfoUpdate(
      params,
      [] {
        if (QIVLegal* legal = IfCreated()) legal->OnConsentInfoUpdateSuccess();
      },
      [](const std::string& error) {
        if (QIVLegal* legal = IfCreated()) legal->OnConsentInfoUpdateFailure(error);
      });
}

void QIVLegal::OnConsentInfoUpdateFailure(const std::string& error) {
  engine::Log::Warning(TAG, "consent information update failed: " + Printable(error));
  Event("cGDPRUpdateConsFail");
  LogUMPConsentStatus();
  // Allows one retry. The first failure sees a count of 1 and asks again; the second sees 2 and
  // stops. The count is not set back in these methods, so a later round that fails is not repeated
  // either.
  if (_consentInfoUpdateAttempts == 1) UpdateConsentStatusAndFormsIfApplicable();
}

void QIVLegal::OnConsentInfoUpdateSuccess() {
  QIVDebug::LogC("onConsentInfoUpdateSuccess()");
  Event("cGDPRUpdateConsSuccess");
  _consentInfoUpdated = true;
  LogUMPConsentStatus();
  const Services::ConsentPlatform* platform = SdkServices::Consent();
  // A form is loaded only if an answer is still required. With the status at Obtained or
  // NotRequired the flow ends here.
  if (platform && platform->GetConsentStatus() == ConsentStatus::Required && platform->IsConsentFormAvailable()) {
    LoadConsentForm();
  }
}

void QIVLegal::LoadConsentForm() {
  QIVDebug::LogC("loadConsentForm()");
  Event("cGDPRLoadForm");
  // Counted before loading, for the same reason as the update attempts.
  _consentFormLoadAttempts += 1;
  Services::ConsentPlatform* platform = SdkServices::Consent();
  if (!platform) return;
  platform->LoadConsentForm(
      [](std::shared_ptr<Services::ConsentForm> form) {
        if (QIVLegal* legal = IfCreated()) legal->OnConsentFormLoaded(std::move(form));
      },
      [](const std::string& error) {
        if (QIVLegal* legal = IfCreated()) legal->OnConsentFormLoadFailure(error);
      });
}

void QIVLegal::OnConsentFormLoadFailure(const std::string& error) {
  QIVDebug::LogC("onConsentFormLoadFailure()");
  engine::Log::Warning(TAG, "consent form load failed: " + Printable(error));
  Event("cGDPRLoadFormFail");
  // One retry, by the same counting as for the information update: a count of 1 loads again, 2
  // gives up.
  if (_consentFormLoadAttempts == 1) LoadConsentForm();
}

void QIVLegal::OnConsentFormLoaded(std::shared_ptr<Services::ConsentForm> form) {
  QIVDebug::LogC("onConsentFormLoadSuccess()");
  Event("cGDPRLoadFormSuccess");
  // Kept in the member because it may not be allowed on screen yet. If the terms are still pending
  // it stays there for a later ShowConsentFormIfAvailableAndRequired call.
  _consentForm = std::move(form);
  ShowConsentFormIfAvailableAndRequired();
}

bool QIVLegal::AllowConsentFormToShow() const {
  const Services::ConsentPlatform* platform = SdkServices::Consent();
  // The status is asked again here rather than remembered from the load, since it may have changed
  // in between. The pending-terms test keeps the consent form from appearing while the terms popup
  // is still waiting for its answer.
  return Data.cGDPRAppliesString.value_or("") == "YES" && platform && platform->IsConsentFormAvailable() &&
         platform->GetConsentStatus() == ConsentStatus::Required && _consentForm && !TermsAcceptancePending();
}

void QIVLegal::ShowConsentFormIfAvailableAndRequired() {
  // A form on screen stays loaded, so it still reads as due (the on-resume ad waits for the
  // answer), but it is shown once: a second call must not ask again.
  if (_consentFormOnScreen || !AllowConsentFormToShow()) return;
  Event("cGDPRFormShown");
  Data.cGDPRFormShown = true;
  SaveData();
  _consentFormOnScreen = true;
  const std::shared_ptr<Services::ConsentForm> form = _consentForm;
  form->Show([](const std::optional<std::string>& error) {
    if (QIVLegal* legal = IfCreated()) legal->OnConsentFormDismissed(error);
  });
}

void QIVLegal::OnConsentFormDismissed(const std::optional<std::string>& error) {
  QIVDebug::LogC("OnConsentFormDismissed()");
  _consentFormOnScreen = false;
  _consentForm.reset();  // answered or gone: nothing is due from it any more
  if (error) {
    // Not an answer: nothing is recorded, and the next start asks again.
    engine::Log::Warning(TAG, "consent form closed without an answer: " + Printable(*error));
    return;
  }
  Data.cGDPRResponseRecorded = true;
  Data.cGDPRResponseRecordedTimestamp = QIVUtilities::NOW_MILLI();
  // Saved now, not at the next focus loss: a kill must not lose the answer.
  SaveData();
  // Analytics follow the answer first, so a player who consents has the response itself counted.
  ApplyConsentToAnalytics();
  Event("cGDPRResponse");
  LogUMPConsentStatus();
}

void QIVLegal::ApplyConsentToAnalytics() {
  const bool allowed = GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics();
  // The start-up decision reads this, so the next launch follows the answer from its first event.
  QIVSave::SaveInt(CONSENT_RESULT_KEY, allowed ? 1 : 2);
  QIVAnalytics& analytics = Analytics();
  analytics.SetCollectionEnabled(allowed);
  analytics.RefreshConsentState();
  if (Services::AttributionService* af = SdkServices::Attribution()) af->SetAnonymize(!allowed);
  analytics.SetQivIdAndGroupsProperties();  // a player who consents is known to attribution from now on
  SetFirebaseAllowAdsPersonalization();
  engine::Log::Info(TAG, std::string("consent answered: analytics ") + (allowed ? "on" : "off") + ", personalised ads " +
                             (GDPRNotApplicableOrConsentGrantedForAds() ? "allowed" : "not allowed"));
}

void QIVLegal::LogUMPConsentStatus() const {
  // Tested first so that the many preference reads and string builds below are skipped when nobody
  // would see them.
  if (!QIVDebug::SHOW_DEBUG_LOGS()) return;
  const Services::ConsentPlatform* platform = SdkServices::Consent();
  QIVDebug::LogC(std::string("UMP ConsentStatus: ") + (platform ? StatusText(platform->GetConsentStatus()) : "UNKNOWN"));
  QIVNativeMisc& native = QIVNativeMisc::Shared();
  for (const char* key : {"IABTCF_CmpSdkID", "IABTCF_CmpSdkVersion", "IABTCF_PolicyVersion", "IABTCF_gdprApplies",
                          "IABTCF_PurposeOneTreatment", "IABTCF_UseNonStandardStacks"}) {
    // A logged -1 marks a key that has no stored value, which keeps it apart from a stored 0.
    QIVDebug::LogC(std::string("UMP IAB ") + key + ": " + std::to_string(native.nativeGetDefSharedPrefInt(key, -1)));
  }
  for (const char* key :
       {"IABTCF_PublisherCC", "IABTCF_TCString", "IABTCF_VendorConsents", "IABTCF_VendorLegitimateInterests",
        "IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests", "IABTCF_SpecialFeaturesOptIns",
        "IABTCF_PublisherConsent", "IABTCF_PublisherLegitimateInterests", "IABTCF_PublisherCustomPurposesConsents",
        "IABTCF_PublisherCustomPurposesLegitimateInterests", "IABConsent_SubjectToGDPR", "IABConsent_ConsentString",
        "IABConsent_ParsedPurposeConsents", "IABConsent_ParsedVendorConsents"}) {
    QIVDebug::LogC(std::string("UMP IAB ") + key + ": " + native.nativeGetDefSharedPrefString(key, QIVAnalytics::QIV_NULL));
  }
  QIVDebug::LogC(std::string("UMP IAB IABConsent_CMPPresent: ") +
                 (native.nativeGetDefSharedPrefBoolean("IABConsent_CMPPresent", false) ? "True" : "False"));
}

// ---- Purpose checks ----

bool QIVLegal::ConsentOrLiGrantedForPurpose(int purposeNum) {
  // Refused before the conversion below, which would turn purpose 0 into a huge unsigned index
  // instead of -1.
  if (purposeNum <= 0) {
    engine::Log::Error(TAG, "purpose " + std::to_string(purposeNum) + " asked; purposes count from 1, so not granted");
    return false;
  }
  QIVNativeMisc& native = QIVNativeMisc::Shared();
  const std::string consents = native.nativeGetDefSharedPrefString("IABTCF_PurposeConsents", "0");
  const std::string interests = native.nativeGetDefSharedPrefString("IABTCF_PurposeLegitimateInterests", "0");
  // Each string holds one character per purpose, starting at purpose 1. With consents "1001" and
  // interests "0", purpose 4 reads index 3, finds '1' and is granted. Purpose 2 finds '0' in the
  // first, lies past the end of the second, which counts as '0', and is not granted.
  const size_t at = static_cast<size_t>(purposeNum) - 1;
  const char c = at < consents.size() ? consents[at] : '0';
  const char l = at < interests.size() ? interests[at] : '0';
  return c == '1' || l == '1';
}

// Personalised ads need purposes 1 and 4 together, each by consent or by legitimate interest.
// While it is undecided whether GDPR applies, the answer is no.
bool QIVLegal::GDPRNotApplicableOrConsentGrantedForAds() const {
  const std::string applies = Data.cGDPRAppliesString.value_or("UNKNOWN");
  if (applies == "NO") return true;
  if (applies == "UNKNOWN") return false;
  return ConsentOrLiGrantedForPurpose(1) && ConsentOrLiGrantedForPurpose(4);
}

// Less strict than the check for ads: purpose 1 alone is enough. A player can therefore have
// analytics on and personalised ads off.
bool QIVLegal::GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics() const {
  const std::string applies = Data.cGDPRAppliesString.value_or("UNKNOWN");
  if (applies == "NO") return true;
  if (applies == "UNKNOWN") return false;
  return ConsentOrLiGrantedForPurpose(1);
}

void QIVLegal::SetFirebaseAllowAdsPersonalization() const {
  // With analytics not started or collection off, the property is left unsent, so this must be
  // called again once collection is turned on.
  if (!QIVAnalytics::IsInitialized() || !Analytics().CollectionEnabled()) return;
  Services::AnalyticsService* a = SdkServices::Analytics();
  if (!a) return;
  // Do-not-sell overrides consent: with the flag set the property is "false" even where GDPR does
  // not apply.
  const bool allowed = GDPRNotApplicableOrConsentGrantedForAds() && !Data.doNotSell;
  a->SetUserProperty(AD_PERSONALIZATION_PROPERTY, allowed ? "true" : "false");
}

void QIVLegal::RefreshAdIdAuthStatus() {
  // The desktop's advertising-id stand-in has no limit-ad-tracking switch: tracking is not limited.
  Data.cLimitAdTrackingEnabled = false;
  Data.cAdIdAuthStatus = "android";
}

// ---- Focus ----

void QIVLegal::HandleOnApplicationFocusTrue() {
  if (TermsAcceptancePending()) {
    // Only a notice that is on screen counts as shown (a missing asset is logged by the manager).
    if (Show(LegalPopup::TermsAndPrivacy)) {
      Data.cTermsAndPrivacyNoticeShown = true;
      SaveData();
      Analytics().RefreshConsentState();
      Event("cTermsAndPrivacyShown");
    }
  } else {
    StartAdSdks();
  }
  RefreshAdIdAuthStatus();
  DeliverPendingDataRequests();
}

void QIVLegal::HandleOnApplicationFocusFalse() {
  QIVDebug::LogC("HandleOnApplicationFocusFalse()");
  SaveData();
}

// Finishes what an earlier run left open. A status of REQUESTING or a set retry flag means the
// request was saved but the app stopped before its report was marked as sent.
void QIVLegal::DeliverPendingDataRequests() {
  if (Data.dataRequestStatus == Status::QIV_DATA_REQUEST_STATUS_REQUESTING) SendDataRequestReports();
  if (Data.retryDeleteDataRequest) SendDeleteRequestReports();
  const int64_t now = QIVUtilities::NOW_MILLI();
  const int64_t at = Data.dataRequestedTimestamp;
  int64_t waited = 0;
  // A hand-edited time far in the past must not overflow; one in the future is not ready.
  const bool known = at != 0 && at <= now && !__builtin_sub_overflow(now, at, &waited);
  // The first step may just have moved the status to REQUESTED, so an old request can be reported
  // and become ready within the same call. A timestamp of 0 means no request time is known, and
  // the status then stays as it is.
  if (known && Data.dataRequestStatus == Status::QIV_DATA_REQUEST_STATUS_REQUESTED && waited >= DATA_REQUEST_READY_MS) {
    Data.dataRequestStatus = Status::QIV_DATA_REQUEST_STATUS_READY;
    SaveData();
    RecordRequest("request_ready", "data");
  }
}

// ---- Terms and the legal dialog ----

bool QIVLegal::Show(LegalPopup popup) {
  const Ui& ui = CurrentUi();
  if (ui.show) {
    ui.show(popup);
    return true;
  }
  if (Popups::PopupManager* manager = Popups::PopupManager::Main()) {
    return manager->ShowPopup(std::string(LegalPopupName(popup)));  // a missing asset is logged there
  }
  engine::Log::Error(TAG, std::string("no popup manager to show the popup ") + LegalPopupName(popup) + " with");
  return false;
}

std::string QIVLegal::InputText() const {
  const Ui& ui = CurrentUi();
  return ui.inputText ? ui.inputText() : Popups::PopupManager::GetInputField();
}

void QIVLegal::TermsAndPrivacyTermsTapped() { Event("cTermsClicked"); }
void QIVLegal::TermsAndPrivacyPrivacyTapped() { Event("cPrivacyClicked"); }

// The acceptance is saved before anything else reacts to it. The consent state is refreshed next,
// and last come the ad SDKs that the focus handler held back.
void QIVLegal::TermsAndPrivacyContinueTapped() {
  Data.cTermsAndPrivacyAccepted = true;
  Data.cTermsAndPrivacyAcceptedTimestamp = QIVUtilities::NOW_MILLI();
  SaveData();
  Event("cTermsAndPrivacyAccepted");
  Analytics().RefreshConsentState();
  StartAdSdks();
}

void QIVLegal::ShowLegalDialog() {
  Event("cLegalTapped");
  const std::string geo = GetDeviceGeo();
  // Uses the geo as it is now together with the stored GDPR decision. A player whose stored value
  // is "YES" keeps the data button even when the current geo is, say, "CH".
  if (geo == "US" || geo == "BR" || Data.cGDPRAppliesString.value_or("") == "YES") {
    Show(LegalPopup::LegalPopupData);
  } else {
    Show(LegalPopup::LegalPopupNoData);
  }
}

void QIVLegal::LegalPopupPrivacyTapped() { Event("cLegalPrivacyTapped"); }
void QIVLegal::LegalPopupTermsTapped() { Event("cLegalTermsTapped"); }

void QIVLegal::LegalPopupDataTapped() {
  const std::string geo = GetDeviceGeo();
  if (geo == "BR" || Data.cGDPRAppliesString.value_or("") == "YES") {
    if (Show(LegalPopup::LegalDataOptions)) Event("cLegalDataShown");
  } else if (geo == "US") {
    if (Show(LegalPopup::LegalZipCodeCheck)) Event("cLegalZipCodeCheckShown");
  }
}

// Accepts exactly five digits from 90000 to 96199. "90001" passes, "96200" is too high, and "9000"
// or "90001-1234" fails on length. Five digits cannot overflow an int.
bool QIVLegal::IsCaliforniaZipCode(std::string_view text) {
  if (text.size() != 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;  // ASCII digits only: no signs, blanks or other scripts' digits
    value = value * 10 + (c - '0');
  }
  return value > 89999 && value < 96200;
}

void QIVLegal::VerifyZipCode() {
  const std::string text = InputText();
  QIVDebug::LogC("Text Entered: " + Printable(text));
  if (IsCaliforniaZipCode(text)) {
    QIVDebug::LogC("Valid California zip code");
    Event("cLegalDataValidZip");
    if (Show(LegalPopup::LegalDataOptions)) Event("cLegalDataShown");
  } else {
    QIVDebug::LogC("Invalid California zip code");
    Event("cLegalDataInvalidZip");
    if (Show(LegalPopup::LegalDataOptionsNone)) Event("cLegalNoOptionsForZipShown");
  }
}

// ---- Requests ----

void QIVLegal::RecordRequest(const char* type, const std::string& name) {
  Services::EventSink* sink = SdkServices::Sink();
  // Without a sink the record is dropped; the request itself goes on.
  if (!sink) return;
  Services::ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = Services::ServiceName::Consent;
  r.type = type;
  r.name = name;
  // The request details are attached for a data request only. Delete and do-not-sell records carry
  // just their type and name.
  if (name == "data") {
    r.params.emplace_back("cDataRequestId", Data.cDataRequestId.value_or(""));
    r.params.emplace_back("status", static_cast<int64_t>(Data.dataRequestStatus));
    r.params.emplace_back("requestedAt", Data.dataRequestedTimestamp);
  }
  sink->Write(std::move(r));
}

void QIVLegal::RequestMyDataTapped() {
  switch (Data.dataRequestStatus) {
    case Status::QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED:
      if (Show(LegalPopup::RequestMyDataWarning)) Event("cLegalDataReqWarnShown");
      return;
    case Status::QIV_DATA_REQUEST_STATUS_REQUESTING:
      if (Show(LegalPopup::RequestMyDataSending)) Event("cLegalDataRequestingShown");
      return;
    case Status::QIV_DATA_REQUEST_STATUS_REQUESTED:
      if (Show(LegalPopup::RequestMyDataRequested)) Event("cLegalDataRequestedShown");
      return;
    case Status::QIV_DATA_REQUEST_STATUS_READY:
      if (Show(LegalPopup::RequestMyDataReady)) Event("cLegalDataReadyShown");
      return;
  }
  engine::Log::Warning(TAG, "Problem determining data request status.");
}

void QIVLegal::RequestMyDataWarningContinueTapped() {
  if (Show(LegalPopup::RequestMyDataRequest)) Event("cLegalDataRequestShown");
}

// Sends the report to attribution, marks it as sent, then sends the same parameters to Firebase. A
// kill before the save leaves the status at REQUESTING, and the next focus gain sends the report
// again under the same id. A kill after it skips the Firebase event but does not repeat the
// attribution one.
void QIVLegal::SendDataRequestReports() {
  EventParams p;
  p.Set("cDataRequestId", Data.cDataRequestId.value_or(QIVAnalytics::QIV_NULL));
  p.Merge(Analytics().QIVUserPropertyParamsForAppsFlyer());
  Analytics().SendAFEvent("cDataRequest", p);
  Data.dataRequestStatus = Status::QIV_DATA_REQUEST_STATUS_REQUESTED;
  SaveData();  // the report is out: a kill from here on must not send it again
  Analytics().SendFirebaseEvent("cDataRequest", p);
}

void QIVLegal::RequestMyDataVerifyRequestChallenge() {
  const std::string text = InputText();
  QIVDebug::LogC("Text Entered: " + Printable(text));
  if (Data.dataRequestStatus != Status::QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED) {
    // One request per install: a second challenge shows where the first one stands.
    RequestMyDataTapped();
    return;
  }
  if (text != REQUEST_PHRASE) {
    QIVDebug::LogC("Didn't Match");
    if (Show(LegalPopup::RequestMyDataRequest)) Event("cLegalDataRequestShown");
    return;
  }
  QIVDebug::LogC("Text Entered Matched");
  Data.dataRequestStatus = Status::QIV_DATA_REQUEST_STATUS_REQUESTING;
  Data.dataRequestedTimestamp = QIVUtilities::NOW_MILLI();
  Data.cDataRequestId = QIVUtilities::RandomStringWithLength(8);
  SaveData();
  RecordRequest("request", "data");
  SendDataRequestReports();
  if (Show(LegalPopup::RequestMyDataSending)) Event("cLegalDataRequestingShown");
}

void QIVLegal::DeleteMyDataTapped() {
  if (Show(LegalPopup::DeleteMyDataWarning)) Event("cLegalDeleteWarningShown");
}

void QIVLegal::DeleteMyDataContinueTapped() {
  if (Show(LegalPopup::DeleteMyDataDelete)) Event("cLegalDeleteShown");
}

// Follows the order of the data request: attribution first, then the cleared flag is saved, then
// Firebase. As long as the flag is still stored as true, the next focus gain sends the report
// again.
void QIVLegal::SendDeleteRequestReports() {
  Analytics().SendAFEvent("cDeleteDataRequest", Analytics().QIVUserPropertyParamsForAppsFlyer());
  Data.retryDeleteDataRequest = false;
  SaveData();
  Analytics().SendFirebaseEvent("cDeleteDataRequest", EventParams{});
}

void QIVLegal::DeleteMyDataVerifyDeleteChallenge() {
  const std::string text = InputText();
  QIVDebug::LogC("Text Entered: " + Printable(text));
  if (text != DELETE_PHRASE) {
    QIVDebug::LogC("Didn't Match");
    if (Show(LegalPopup::DeleteMyDataDelete)) Event("cLegalDeleteShown");
    return;
  }
  QIVDebug::LogC("Text Entered Matched");
  Data.retryDeleteDataRequest = true;
  SaveData();
  RecordRequest("request", "delete");
  SendDeleteRequestReports();
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->HandleDeleteDataRequest();
  if (Show(LegalPopup::DeleteMyDataConfirm)) Event("cLegalDeleteConfirmShown");
}

void QIVLegal::DataOptionsTapped() {
  const std::string geo = GetDeviceGeo();
  if (geo == "BR" || Data.cGDPRAppliesString.value_or("") == "YES") {
    if (Show(LegalPopup::DataOptionsConsentStatus)) Event("cLegalGDPRConsentStatusShown");
  } else if (geo == "US") {
    if (Show(LegalPopup::DataOptionsDoNotSellStatus)) Event("cLegalDoNotSellShown");
  }
}

void QIVLegal::EnableDoNotSell() {
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->EnableDoNotSell();
  // Saved whether or not a game hook exists, so the choice holds on the next start.
  Data.doNotSell = true;
  SaveData();
  // The hooks refreshed the ad-personalisation property while the flag still held its old value.
  SetFirebaseAllowAdsPersonalization();
  RecordRequest("do_not_sell", "enabled");
  Event("cLegalDoNotSellEnabled");
}

void QIVLegal::DisableDoNotSell() {
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->DisableDoNotSell();
  Data.doNotSell = false;
  SaveData();
  // Set again from the new flag. With do-not-sell off, the property follows ad consent once more,
  // which can still make it "false".
  SetFirebaseAllowAdsPersonalization();
  RecordRequest("do_not_sell", "disabled");
  Event("cLegalDoNotSellDisabled");
}

// Connects the names in the popup enums to the methods of this class. A new operation needs an
// enumerator, a row in MethodName's table and a row here; without the name row it would be
// registered under "".
void QIVLegal::RegisterPopupFunctions() {
  using F = QIVLegalQIVFunctions;
  static const std::pair<F, void (QIVLegal::*)()> OPERATIONS[] = {
      {F::TermsAndPrivacyTermsTapped, &QIVLegal::TermsAndPrivacyTermsTapped},
      {F::TermsAndPrivacyPrivacyTapped, &QIVLegal::TermsAndPrivacyPrivacyTapped},
      {F::TermsAndPrivacyContinueTapped, &QIVLegal::TermsAndPrivacyContinueTapped},
      {F::LegalPopupPrivacyTapped, &QIVLegal::LegalPopupPrivacyTapped},
      {F::LegalPopupTermsTapped, &QIVLegal::LegalPopupTermsTapped},
      {F::LegalPopupDataTapped, &QIVLegal::LegalPopupDataTapped},
      {F::VerifyZipCode, &QIVLegal::VerifyZipCode},
      {F::RequestMyDataTapped, &QIVLegal::RequestMyDataTapped},
      {F::RequestMyDataWarningContinueTapped, &QIVLegal::RequestMyDataWarningContinueTapped},
      {F::RequestMyDataVerifyRequestChallenge, &QIVLegal::RequestMyDataVerifyRequestChallenge},
      {F::DeleteMyDataTapped, &QIVLegal::DeleteMyDataTapped},
      {F::DeleteMyDataContinueTapped, &QIVLegal::DeleteMyDataContinueTapped},
      {F::DeleteMyDataVerifyDeleteChallenge, &QIVLegal::DeleteMyDataVerifyDeleteChallenge},
      {F::DataOptionsTapped, &QIVLegal::DataOptionsTapped},
      {F::EnableDoNotSell, &QIVLegal::EnableDoNotSell},
      {F::DisableDoNotSell, &QIVLegal::DisableDoNotSell}};
  for (const auto& [id, operation] : OPERATIONS) {
    auto op = operation;  // a copy: clang 14 cannot capture a structured binding
    // The instance is looked up when the button is pressed, not captured, so the registration
    // stays valid after ResetForTesting. The button index is dropped because none of these methods
    // takes one.
    QIVFunctionCaller::Register(QIVFunctionEnums::QIVLegal, MethodName(id), [op](int) { (QIVLegal::Shared().*op)(); });
  }
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVLegal", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVLegal::Reset};
}  // namespace
