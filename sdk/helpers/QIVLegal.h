#pragma once
// Which privacy regime applies to the device, and the player's standing under it. Once per
// install the device's country (carrier, else locale) decides from a fixed list whether GDPR-style
// consent applies; where it does, each start runs the consent platform's flow (information update,
// form load, form show, each failure retried once per process) and the granted purposes are read
// live from the IAB TCF values the platform stores. The terms-and-privacy gate holds the ad SDKs
// back until a player who must accept the terms has done so.
//
// The player-facing half: the terms notice, the legal dialog reached from the settings, and the
// privacy rights by region (a copy of one's data, deletion, do-not-sell). A request is recorded
// with an id, reported as analytics and attribution events and as a "consent" service record, and
// shown as ready eight days later. Every change of the record is saved when it happens.
//
// Ads read plain answers here: CanShowAds(), CanPersonalizeAds() and the purpose checks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "sdk/saving/RecordField.h"
#include "sdk/saving/SavedAppDataOwner.h"
#include "sdk/services/ConsentPlatform.h"

namespace QIV::Helpers {

enum class QIVDataRequestStatus : int32_t {
  QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED = 0,
  QIV_DATA_REQUEST_STATUS_REQUESTING = 1,  // recorded; its report may not have gone out
  QIV_DATA_REQUEST_STATUS_REQUESTED = 2,
  QIV_DATA_REQUEST_STATUS_READY = 3,
};

// The popups of the legal flows (the popup manager's LegalPopups record).
enum class LegalPopup {
  TermsAndPrivacy,
  LegalPopupData,
  LegalPopupNoData,
  LegalZipCodeCheck,
  LegalDataOptions,
  LegalDataOptionsNone,
  RequestMyDataWarning,
  RequestMyDataRequest,
  RequestMyDataRequested,
  RequestMyDataReady,
  RequestMyDataSending,
  DeleteMyDataWarning,
  DeleteMyDataDelete,
  DeleteMyDataConfirm,
  DataOptionsConsentStatus,
  DataOptionsDoNotSellStatus,
  DataOptionsDoNotSellChanged,
};
const char* LegalPopupName(LegalPopup popup);

class QIVLegal : public Saving::SavedAppDataOwner<QIVLegal> {
 public:
  static constexpr const char* CLASS_NAME = "QIVLegal";
  static constexpr const char* SAVE_KEY = "SavedAppData-QIVLegal";
  static constexpr int ConsentDebugGeo = -1;
  static constexpr int64_t DATA_REQUEST_READY_MS = 691'200'000;  // 8 days
  static constexpr const char* REQUEST_PHRASE = "RETRIEVE DATA";
  static constexpr const char* DELETE_PHRASE = "DATA WILL BE LOST";
  static constexpr const char* AD_PERSONALIZATION_PROPERTY = "allow_personalized_ads";
  static constexpr const char* CONSENT_RESULT_KEY =
      "QIVLegal_latestGdprNotApplicableOrConsentGrantedForAttrAndAnalyticsResult";
  static constexpr size_t CONSENT_REQUIRED_GEO_COUNT = 36;
  static const char* const CONSENT_REQUIRED_GEOS[CONSENT_REQUIRED_GEO_COUNT];

  struct PersistentData {
    bool cLimitAdTrackingEnabled = false;
    QIVDataRequestStatus dataRequestStatus = QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED;
    int64_t dataRequestedTimestamp = 0;
    std::optional<std::string> cDataRequestId;
    bool retryDeleteDataRequest = false;
    bool doNotSell = false;
    bool cTermsAndPrivacyAcceptanceRequired = true;
    bool cTermsAndPrivacyNoticeShown = false;
    bool cTermsAndPrivacyAccepted = false;
    int64_t cTermsAndPrivacyAcceptedTimestamp = 0;
    std::optional<std::string> cAdIdAuthStatus;
    std::optional<std::string> cAdIdAuthResponse = "android";
    int32_t cLTAdIdAuthShown = 0;
    std::optional<std::string> cDeviceGeoForConsent = "UNKNOWN";
    std::optional<std::string> cGDPRAppliesString = "UNKNOWN";
    bool cGDPRFormShown = false;
    bool cGDPRResponseRecorded = false;
    int64_t cGDPRResponseRecordedTimestamp = 0;

    void InitializeFields() { *this = PersistentData{}; }
    static constexpr auto Fields() {
      using P = PersistentData;
      using Saving::Field;
      return std::make_tuple(
          Field("cLimitAdTrackingEnabled", &P::cLimitAdTrackingEnabled),
          Field("dataRequestStatus", &P::dataRequestStatus),
          Field("dataRequestedTimestamp", &P::dataRequestedTimestamp), Field("cDataRequestId", &P::cDataRequestId),
          Field("retryDeleteDataRequest", &P::retryDeleteDataRequest), Field("doNotSell", &P::doNotSell),
          Field("cTermsAndPrivacyAcceptanceRequired", &P::cTermsAndPrivacyAcceptanceRequired),
          Field("cTermsAndPrivacyNoticeShown", &P::cTermsAndPrivacyNoticeShown),
          Field("cTermsAndPrivacyAccepted", &P::cTermsAndPrivacyAccepted),
          Field("cTermsAndPrivacyAcceptedTimestamp", &P::cTermsAndPrivacyAcceptedTimestamp),
          Field("cAdIdAuthStatus", &P::cAdIdAuthStatus), Field("cAdIdAuthResponse", &P::cAdIdAuthResponse),
          Field("cLTAdIdAuthShown", &P::cLTAdIdAuthShown), Field("cDeviceGeoForConsent", &P::cDeviceGeoForConsent),
          Field("cGDPRAppliesString", &P::cGDPRAppliesString), Field("cGDPRFormShown", &P::cGDPRFormShown),
          Field("cGDPRResponseRecorded", &P::cGDPRResponseRecorded),
          Field("cGDPRResponseRecordedTimestamp", &P::cGDPRResponseRecordedTimestamp));
    }
  };

  // What the legal flows show and read, on screen: the popup system by default. Tests install
  // recorders.
  struct Ui {
    std::function<void(LegalPopup)> show;
    std::function<std::string()> inputText;  // the current popup's typed text
  };

  static QIVLegal& Shared();
  static QIVLegal* IfCreated();
  static bool IsInitialized();
  static void Reset();
  static void UseUi(Ui ui);
  // The local time zone's standard name ("PST" on the US west coast); tests replace it.
  static void UseTimeZoneName(std::function<std::string()> name);
  static std::string TimeZoneStandardName();
  // Test drivers start as a player who accepted the terms earlier (applied at Init).
  static void AcceptTermsAtInit(bool accept);

  std::string AdID = "NotCollectedYet";
  PersistentData Data;

  void Init();
  void AssessConsentRequirements();
  void UpdateConsentStatusAndFormsIfApplicable();
  void LoadConsentForm();
  void ShowConsentFormIfAvailableAndRequired();
  bool AllowConsentFormToShow() const;
  void LogUMPConsentStatus() const;

  // Carrier country, else the locale's, upper-cased; "" when neither has one ("UNAVAILABLE"
  // reads as none).
  static std::string GetDeviceGeo();
  static bool IsConsentRequiredGeo(std::string_view geo);
  bool GDPRNotApplicableOrConsentGrantedForAds() const;
  bool GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics() const;
  // Purpose numbers from 1; 0 and below are refused (false, one log line).
  static bool ConsentOrLiGrantedForPurpose(int purposeNum);

  void RefreshAdIdAuthStatus();
  void SetFirebaseAllowAdsPersonalization() const;
  void HandleOnApplicationFocusTrue();
  void HandleOnApplicationFocusFalse();
  void RequestAdIdAccessIfNotGDPR() {}
  void ATTResponseReceived(int statusFromResponse) { (void)statusFromResponse; }

  // The terms gate: acceptance required and not given.
  bool TermsAcceptancePending() const;
  // For ads: whether any ad may show (past the terms gate), and whether it may be personalised
  // (consent for purposes 1 and 4 where GDPR applies, and no do-not-sell).
  bool CanShowAds() const { return !TermsAcceptancePending(); }
  bool CanPersonalizeAds() const { return GDPRNotApplicableOrConsentGrantedForAds() && !Data.doNotSell; }
  // "1|0|YES|1": notice shown, accepted, GDPR applies, response recorded (analytics' consent text).
  std::string ConsentFieldsText() const;

  // Terms, legal dialog and privacy rights; reached from popup buttons (function ids 1 to 42)
  // except ShowLegalDialog, which the settings call.
  void TermsAndPrivacyTermsTapped();
  void TermsAndPrivacyPrivacyTapped();
  void TermsAndPrivacyContinueTapped();
  void ShowLegalDialog();
  void LegalPopupPrivacyTapped();
  void LegalPopupTermsTapped();
  void LegalPopupDataTapped();
  void VerifyZipCode();
  void RequestMyDataTapped();
  void RequestMyDataWarningContinueTapped();
  void RequestMyDataVerifyRequestChallenge();
  void DeleteMyDataTapped();
  void DeleteMyDataContinueTapped();
  void DeleteMyDataVerifyDeleteChallenge();
  void DataOptionsTapped();
  void EnableDoNotSell();
  void DisableDoNotSell();

  // Exactly five ASCII digits from 90000 to 96199.
  static bool IsCaliforniaZipCode(std::string_view text);
  // Makes the operations above callable from popup buttons by name.
  static void RegisterPopupFunctions();

 private:
  bool Show(LegalPopup popup);  // false when nothing could be shown
  std::string InputText() const;
  void OnConsentInfoUpdateSuccess();
  void OnConsentInfoUpdateFailure(const std::string& error);
  void OnConsentFormLoaded(std::shared_ptr<Services::ConsentForm> form);
  void OnConsentFormLoadFailure(const std::string& error);
  void OnConsentFormDismissed(const std::optional<std::string>& error);
  void ApplyConsentToAnalytics();
  void DeliverPendingDataRequests();
  void SendDataRequestReports();
  void SendDeleteRequestReports();
  void RecordRequest(const char* type, const std::string& name);

  int32_t _consentInfoUpdateAttempts = 0;
  int32_t _consentFormLoadAttempts = 0;
  std::shared_ptr<Services::ConsentForm> _consentForm;
  bool _consentFormOnScreen = false;  // shown and not answered yet
  bool _consentInfoUpdated = false;
};

}  // namespace QIV::Helpers
