#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::LegalPopup;
using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVDataRequestStatus;
using QIV::Helpers::QIVLegal;
using QIV::Saving::QIVSave;
using QIV::Services::ConsentChoice;
using QIV::Services::ConsentPlatformSettings;
using QIV::Services::ServiceName;

namespace {

// A native helper with a given carrier and locale country; its shared preferences are the store.
class FakeNative : public QIV::Helpers::QIVNativeMisc {
 public:
  FakeNative(std::string carrier, std::string locale) : _carrier(std::move(carrier)), _locale(std::move(locale)) {}
  void nativeLogAndroid(const std::string&) override {}
  std::string nativeGetLocaleString() override { return ""; }
  std::string nativeGetLocaleLanguageCode() override { return ""; }
  float nativeScreenDensityScale() override { return 1; }
  // Returned exactly as given: upper-casing and the treatment of "UNAVAILABLE" are left to the
  // code under test.
  std::string nativeGetCarrierGeo() override { return _carrier; }
  std::string nativeGetLocaleGeo() override { return _locale; }
  // Reading through QIVSave means that an IABTCF value a test saves, or the consent platform
  // stores, is also what a shared preference lookup returns.
  std::string nativeGetDefSharedPrefString(const std::string& key, const std::string& d) override {
    return QIVSave::LoadString(key, d);
  }
  int32_t nativeGetDefSharedPrefInt(const std::string& key, int32_t d) override { return QIVSave::LoadInt(key, d); }
  bool nativeGetDefSharedPrefBoolean(const std::string& key, bool d) override { return QIVSave::LoadBool(key, d); }
  void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string&, bool) override {}

 private:
  std::string _carrier, _locale;
};

// Answers the consent form the moment it is shown.
class AnsweringView : public QIV::Services::ConsentFormView {
 public:
  explicit AnsweringView(ConsentChoice answer) : _answer(std::move(answer)) {}
  // The callback runs before Present returns, so the answer arrives while the code showing the
  // form is still on the call stack.
  bool Present(std::function<void(const ConsentChoice&)> onAnswer) override {
    onAnswer(_answer);
    return true;
  }

 private:
  ConsentChoice _answer;
};

// Keeps the form on screen until the test answers it.
class HeldView : public QIV::Services::ConsentFormView {
 public:
  bool Present(std::function<void(const ConsentChoice&)> onAnswer) override {
    ++presented;
    answer = std::move(onAnswer);
    return true;
  }
  int presented = 0;
  std::function<void(const ConsentChoice&)> answer;
};

class Legal : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    shown.clear();
    typed.clear();
    UseDevice("", "");
    QIVLegal::UseTimeZoneName([] { return std::string("CET"); });
    QIVLegal::UseUi({[this](LegalPopup p) { shown.push_back(p); }, [this] { return typed; }});
  }
  void UseDevice(const std::string& carrier, const std::string& locale) {
    QIV::Helpers::QIVNativeMisc::Use(std::make_unique<FakeNative>(carrier, locale));
  }
  // In-memory services with a local consent platform answering as configured.
  void UseConsentPlatform(ConsentPlatformSettings settings, ConsentChoice answer = ConsentChoice::AcceptAll()) {
    QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sink);
    auto platform = std::make_unique<QIV::Services::LocalConsentPlatform>(*set.sink, settings);
    platform->UseView(std::make_unique<AnsweringView>(answer));
    set.consent = std::move(platform);
    QIV::Services::SdkServices::Use(std::move(set));
  }
  // A fresh process on the same store.
  QIVLegal& Start() {
    QIVLegal::Reset();
    QIVLegal::UseTimeZoneName([] { return std::string("CET"); });
    QIVLegal::UseUi({[this](LegalPopup p) { shown.push_back(p); }, [this] { return typed; }});
    QIVLegal& legal = QIVLegal::Shared();
    legal.Init();
    return legal;
  }
  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) QIV::Services::SdkServices::Consent()->Pump();
  }
  static int Sent(const std::string& name) { return QIVAnalytics::Shared().SentCount(name); }

  // Popups in the order they were requested. Tests compare the whole list, so an extra popup fails
  // them as much as a missing one.
  std::vector<LegalPopup> shown;
  std::string typed;
};

}  // namespace

TEST_F(Legal, DeviceGeographyIsTheCarrierElseTheLocaleUpperCased) {
  struct Case {
    const char* carrier;
    const char* locale;
    const char* geo;
  } cases[] = {
      {"DE", "FR", "DE"}, {"", "FR", "FR"}, {"", "ch", "CH"}, {"", "", ""},
      {"UNAVAILABLE", "", ""},  // a native helper's "no country" is none, not a country code
      {"", "UNAVAILABLE", ""}, {"UNAVAILABLE", "es", "ES"},
  };
  for (const Case& c : cases) {
    UseDevice(c.carrier, c.locale);
    // GetDeviceGeo is static and reads the helper installed at that moment, so the rows need no
    // Start(). For {"UNAVAILABLE", "es"} the carrier counts as empty, the locale is used instead,
    // and the result is "ES".
    EXPECT_EQ(QIVLegal::GetDeviceGeo(), c.geo) << c.carrier << "/" << c.locale;
  }
}

// The rows pin down the rule where GDPR applies: ads need purposes 1 and 4, analytics need purpose
// 1, and each purpose may come from either string. With consents "0111" and interests "1000",
// purpose 1 comes from interest and purpose 4 from consent, so both hold. With "0001" alone
// purpose 1 is missing, so neither does.
TEST_F(Legal, ConsentOutcomeByCountryStoredValuesAndTcfStrings) {
  struct Case {
    const char* carrier;           // the device now
    const char* storedGeo;         // nullptr: nothing stored, decided at this start
    const char* purposeConsents;   // nullptr: no TCF value stored
    const char* legitInterests;
    const char* applies;
    bool ads, analytics;
  } cases[] = {
      {"DE", nullptr, nullptr, nullptr, "YES", false, false},  // no TCF strings yet: nothing consented
      {"DE", nullptr, "1000", "0001", "YES", true, true},      // purpose 1 by consent, 4 by interest
      {"DE", nullptr, "1", "", "YES", false, true},            // a short string grants nothing past its end
      {"DE", nullptr, "0111", "1000", "YES", true, true},
      {"DE", nullptr, "11111111111", "00000000000", "YES", true, true},
      {"DE", nullptr, "00000000000", "00000000000", "YES", false, false},
      {"CH", nullptr, nullptr, nullptr, "NO", true, true},  // not in the list
      {"UK", nullptr, nullptr, nullptr, "YES", false, false},
      {"GB", nullptr, "1001", "", "YES", true, true},
      {"BR", nullptr, "0001", "", "YES", false, false},
      {"", nullptr, nullptr, nullptr, "NO", true, true},  // no country at all
      {"US", nullptr, "0000", "", "NO", true, true},      // strings do not matter where GDPR does not apply
      {"CH", "DE", nullptr, nullptr, "YES", false, false},  // a stored decision stands when the SIM changes
      {"DE", "CH", nullptr, nullptr, "NO", true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    UseDevice(c.carrier, "");
    // A first process decides with the stored country, then the device changes before the second
    // process starts. For the row CH with DE stored, the second assessment must still say "YES".
    // Nothing here calls SaveData, so the row also depends on the assessment saving its own
    // result.
    if (c.storedGeo) {
      QIVLegal& first = Start();
      UseDevice(c.storedGeo, "");
      first.AssessConsentRequirements();
      UseDevice(c.carrier, "");
    }
    // A null pointer leaves the key absent, which is a different case from storing an empty
    // string.
    if (c.purposeConsents) QIVSave::SaveString("IABTCF_PurposeConsents", c.purposeConsents);
    if (c.legitInterests) QIVSave::SaveString("IABTCF_PurposeLegitimateInterests", c.legitInterests);
    QIVLegal& legal = Start();
    legal.AssessConsentRequirements();
    const std::string what = std::string(c.carrier) + " " + (c.purposeConsents ? c.purposeConsents : "-") + "/" +
                             (c.legitInterests ? c.legitInterests : "-");
    // An unset optional becomes "" here, which matches no row, so it shows up as an ordinary
    // mismatch.
    EXPECT_EQ(legal.Data.cGDPRAppliesString.value_or(""), c.applies) << what;
    EXPECT_EQ(legal.GDPRNotApplicableOrConsentGrantedForAds(), c.ads) << what;
    EXPECT_EQ(legal.GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics(), c.analytics) << what;
    TearDown();
  }
}

TEST_F(Legal, UndecidedApplicabilityGrantsNothingAndPurposeNumbersStartAtOne) {
  QIVSave::SaveString("IABTCF_PurposeConsents", "1111");
  // No assessment follows this start, so applicability stays "UNKNOWN". All four stored purposes
  // are granted, yet neither ads nor analytics may run on them until it is decided.
  QIVLegal& legal = Start();
  EXPECT_EQ(legal.Data.cGDPRAppliesString.value_or(""), "UNKNOWN");
  EXPECT_FALSE(legal.GDPRNotApplicableOrConsentGrantedForAds());
  EXPECT_FALSE(legal.GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics());
  // Purposes are counted from 1, so purpose 1 is the first character of the string. With "1111"
  // stored, 0 and -1 lie before the string and 5 lies past its end; all three must come back as
  // not granted.
  EXPECT_TRUE(QIVLegal::ConsentOrLiGrantedForPurpose(1));
  EXPECT_FALSE(QIVLegal::ConsentOrLiGrantedForPurpose(0));
  EXPECT_FALSE(QIVLegal::ConsentOrLiGrantedForPurpose(-1));
  EXPECT_FALSE(QIVLegal::ConsentOrLiGrantedForPurpose(5));
}

// An unknown country counts as outside the US, so {"", "UTC"} still requires acceptance. "CA" is a
// country code here, Canada, and not the state; the zone only makes a difference for "US".
TEST_F(Legal, TermsAreRequiredEverywhereButTheUsOutsideThePacificZone) {
  struct Case {
    const char* geo;
    const char* zone;
    bool required;
  } cases[] = {{"US", "PST", true}, {"US", "EST", false}, {"US", "UTC", false}, {"DE", "CET", true},
               {"", "UTC", true},   {"CA", "PST", true}};
  for (const Case& c : cases) {
    SetUp();
    UseDevice(c.geo, "");
    QIVLegal& legal = Start();
    // Has to come after Start(), which puts "CET" back, and before the assessment that the zone
    // influences.
    QIVLegal::UseTimeZoneName([&c] { return std::string(c.zone); });
    legal.AssessConsentRequirements();
    EXPECT_EQ(legal.Data.cTermsAndPrivacyAcceptanceRequired, c.required) << c.geo << " " << c.zone;
    // Nothing has been accepted yet in these rows, so a required acceptance is also a pending one,
    // and a pending one blocks ads.
    EXPECT_EQ(legal.TermsAcceptancePending(), c.required);
    EXPECT_EQ(legal.CanShowAds(), !c.required);
    TearDown();
  }
}

// Each failing step is tried twice at most. With "update-fails=1" there are two update attempts,
// one failure and one success, and the flow reaches the form; with "update-fails=2" the second
// failure ends it and no form is loaded. Form loading follows the same pattern.
TEST_F(Legal, ConsentFlowCases) {
  struct Case {
    const char* name;
    const char* settings;
    bool termsAccepted;
    // Expected counts by event name. Only the names listed are checked, so an event that must not
    // happen has to be listed with 0.
    std::map<std::string, int> events;
    // Whether an answer ends up recorded, which in these rows happens exactly when the form is
    // shown.
    bool answered;
  } cases[] = {
      {"update fails twice", "update-fails=2", true,
       {{"cGDPRUpdateConsent", 2}, {"cGDPRUpdateConsFail", 2}, {"cGDPRUpdateConsSuccess", 0}, {"cGDPRLoadForm", 0}},
       false},
      {"update fails once, then the flow goes on", "update-fails=1", true,
       {{"cGDPRUpdateConsent", 2}, {"cGDPRUpdateConsFail", 1}, {"cGDPRUpdateConsSuccess", 1}, {"cGDPRFormShown", 1}},
       true},
      {"consent not required", "status=not-required", true,
       {{"cGDPRUpdateConsSuccess", 1}, {"cGDPRLoadForm", 0}, {"cGDPRFormShown", 0}},
       false},
      {"no form available", "form=no", true, {{"cGDPRUpdateConsSuccess", 1}, {"cGDPRLoadForm", 0}}, false},
      {"form load fails twice", "load-fails=2", true,
       {{"cGDPRLoadForm", 2}, {"cGDPRLoadFormFail", 2}, {"cGDPRLoadFormSuccess", 0}, {"cGDPRFormShown", 0}},
       false},
      {"terms pending", "", false,
       {{"cGDPRLoadForm", 1}, {"cGDPRLoadFormSuccess", 1}, {"cGDPRFormShown", 0}, {"cGDPRResponse", 0}},
       false},
      {"form shown and answered", "latency=5", true,
       {{"cGDPRUpdateConsent", 1}, {"cGDPRLoadFormSuccess", 1}, {"cGDPRFormShown", 1}, {"cGDPRResponse", 1}},
       true},
      {"consent already obtained", "status=obtained", true, {{"cGDPRUpdateConsSuccess", 1}, {"cGDPRLoadForm", 0}},
       false},
  };
  for (const Case& c : cases) {
    SetUp();
    UseDevice("DE", "");
    ConsentPlatformSettings settings;
    std::string error;
    // A failed parse ends the whole test here and leaves the remaining rows unrun, since ASSERT
    // returns from the function.
    ASSERT_TRUE(ConsentPlatformSettings::Parse(c.settings, settings, error)) << error;
    UseConsentPlatform(settings);
    QIVLegal& legal = Start();
    legal.AssessConsentRequirements();
    // Written straight into the data instead of going through the notice's button, and after the
    // assessment. In the "terms pending" row it is false: the form is still loaded, but it is not
    // shown and no response is sent.
    legal.Data.cTermsAndPrivacyAccepted = c.termsAccepted;
    legal.UpdateConsentStatusAndFormsIfApplicable();
    Pump(60);
    for (const auto& [name, count] : c.events) EXPECT_EQ(Sent(name), count) << c.name << ": " << name;
    EXPECT_EQ(legal.Data.cGDPRResponseRecorded, c.answered) << c.name;
    // The answer is in the store at once, not at the next focus loss.
    EXPECT_EQ(QIVSave::LoadString(QIVLegal::SAVE_KEY).find("\"cGDPRResponseRecorded\":true") != std::string::npos,
              c.answered)
        << c.name;
    TearDown();
  }
}

// std::bitset reads its text with bit 0 at the right, while the stored strings put purpose 1 at
// the left, so the two look mirrored. "00000001011" sets bits 0, 1 and 3, which are purposes 1, 2
// and 4, and is stored as "11010000000".
TEST_F(Legal, AnAnswerIsStoredAsTcfValuesAndAnalyticsFollowIt) {
  struct Case {
    ConsentChoice answer;
    bool analytics, ads;
    const char* consents;
    // In these rows interest is stored only for chosen purposes among 2 and 7 to 11. Accepting
    // everything gives "01000011111"; choosing 1, 2 and 4 leaves just purpose 2, "01000000000".
    const char* interests;
  } cases[] = {{ConsentChoice::AcceptAll(), true, true, "11111111111", "01000011111"},
               {ConsentChoice::RejectAll(), false, false, "00000000000", "00000000000"},
               {ConsentChoice::Custom(std::bitset<11>("00000000001")), true, false, "10000000000", "00000000000"},
               {ConsentChoice::Custom(std::bitset<11>("00000001011")), true, true, "11010000000", "01000000000"}};
  for (const Case& c : cases) {
    SetUp();
    UseDevice("DE", "");
    UseConsentPlatform({}, c.answer);
    QIVLegal& legal = Start();
    legal.AssessConsentRequirements();
    legal.Data.cTermsAndPrivacyAccepted = true;
    QIVAnalytics::Shared().SetCollectionEnabled(false);  // as the start-up leaves a German device
    legal.UpdateConsentStatusAndFormsIfApplicable();
    Pump(60);
    EXPECT_EQ(QIVSave::LoadString("IABTCF_PurposeConsents"), c.consents) << c.answer.how;
    EXPECT_EQ(QIVSave::LoadString("IABTCF_PurposeLegitimateInterests"), c.interests) << c.answer.how;
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(QIVSave::LoadInt("IABTCF_gdprApplies", -1), 1);
    EXPECT_EQ(QIVSave::LoadInt("IABTCF_PolicyVersion", -1), 4);
    EXPECT_FALSE(QIVSave::LoadString("IABTCF_TCString").empty());
    EXPECT_EQ(legal.GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics(), c.analytics);
    EXPECT_EQ(legal.GDPRNotApplicableOrConsentGrantedForAds(), c.ads);
    EXPECT_EQ(QIVAnalytics::Shared().CollectionEnabled(), c.analytics) << c.answer.how;
    // The stored result follows analytics and not ads: the row granting only purpose 1 has ads
    // refused and still stores 1. The default of 0 would mean that nothing was written.
    EXPECT_EQ(QIVSave::LoadInt(QIVLegal::CONSENT_RESULT_KEY, 0), c.analytics ? 1 : 2);
    // The next start finds consent obtained and does not ask again.
    QIVLegal& next = Start();
    next.AssessConsentRequirements();
    next.UpdateConsentStatusAndFormsIfApplicable();
    Pump(60);
    // One is the total over both processes, because the count survives Start().
    EXPECT_EQ(Sent("cGDPRFormShown"), 1) << c.answer.how;
    TearDown();
  }
}

// Valid means exactly five ASCII digits from 90000 to 96199, both ends included. "9000a", " 9000"
// and "+9000" are five characters long too, so a length check alone would not reject them.
TEST_F(Legal, CaliforniaZipCodeBounds) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"89999", false}, {"90000", true},  {"96199", true},   {"96200", false},
               {"9000", false},  {"9619", false},  {"900000", false}, {"", false},
               {"9000a", false}, {" 9000", false}, {"+9000", false},  {"\xEF\xBC\x99\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90", false}};
  for (const Case& c : cases) EXPECT_EQ(QIVLegal::IsCaliforniaZipCode(c.text), c.valid) << c.text;

  UseDevice("US", "");
  QIVLegal& legal = Start();
  // 94103 lies in the range and opens the options popup; 10001 is well formed but outside it and
  // opens the popup for no options. Each outcome sends its own event.
  typed = "94103";
  legal.VerifyZipCode();
  typed = "10001";
  legal.VerifyZipCode();
  EXPECT_EQ(shown, (std::vector<LegalPopup>{LegalPopup::LegalDataOptions, LegalPopup::LegalDataOptionsNone}));
  EXPECT_EQ(Sent("cLegalDataValidZip"), 1);
  EXPECT_EQ(Sent("cLegalDataInvalidZip"), 1);
}

TEST_F(Legal, TheLegalDialogOffersWhatTheRegionHas) {
  struct Case {
    const char* geo;
    std::vector<LegalPopup> afterDialogDataAndOptions;
  } cases[] = {
      {"US", {LegalPopup::LegalPopupData, LegalPopup::LegalZipCodeCheck, LegalPopup::DataOptionsDoNotSellStatus}},
      {"FR", {LegalPopup::LegalPopupData, LegalPopup::LegalDataOptions, LegalPopup::DataOptionsConsentStatus}},
      {"BR", {LegalPopup::LegalPopupData, LegalPopup::LegalDataOptions, LegalPopup::DataOptionsConsentStatus}},
      {"CH", {LegalPopup::LegalPopupNoData}},  // no rights here: the taps do nothing
  };
  for (const Case& c : cases) {
    SetUp();
    UseDevice(c.geo, "");
    QIVLegal& legal = Start();
    legal.AssessConsentRequirements();
    // The three calls add their popups in turn. A US device has to pass the zip code check where
    // FR and BR go straight to the options, and for CH the last two calls must add nothing to the
    // list.
    legal.ShowLegalDialog();
    legal.LegalPopupDataTapped();
    legal.DataOptionsTapped();
    EXPECT_EQ(shown, c.afterDialogDataAndOptions) << c.geo;
    TearDown();
  }
}

TEST_F(Legal, DataRequestNeedsTheExactPhraseAndIsReadyEightDaysLaterNotBefore) {
  UseDevice("US", "");
  QIVLegal& legal = Start();
  legal.RequestMyDataTapped();
  legal.RequestMyDataWarningContinueTapped();
  // Differs from the phrase only in case. It must leave the status alone and show the request
  // popup again, which is why RequestMyDataRequest appears twice in the list below.
  typed = "retrieve data";
  legal.RequestMyDataVerifyRequestChallenge();
  EXPECT_EQ(legal.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED);
  typed = "RETRIEVE DATA";
  legal.RequestMyDataVerifyRequestChallenge();
  EXPECT_EQ(shown, (std::vector<LegalPopup>{LegalPopup::RequestMyDataWarning, LegalPopup::RequestMyDataRequest,
                                            LegalPopup::RequestMyDataRequest, LegalPopup::RequestMyDataSending}));
  ASSERT_TRUE(legal.Data.cDataRequestId);
  // A copy, so that it can be compared after the refused second request, which must not replace
  // the id.
  const std::string id = *legal.Data.cDataRequestId;
  EXPECT_EQ(id.size(), 8u);
  EXPECT_EQ(legal.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_REQUESTED);
  EXPECT_EQ(legal.Data.dataRequestedTimestamp, NOON);
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cDataRequest"), 1);
  const auto recorded = sink->Find(ServiceName::Consent, "request", "data");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(std::get<std::string>(recorded[0].params[0].second), id);

  // A second request is refused: the status popup shows instead.
  legal.RequestMyDataVerifyRequestChallenge();
  EXPECT_EQ(shown.back(), LegalPopup::RequestMyDataRequested);
  EXPECT_EQ(*legal.Data.cDataRequestId, id);

  // One millisecond before the limit the request is still pending, and exactly at the limit it is
  // ready, so the comparison includes the limit. The time counts from the stored request
  // timestamp, NOON, and the status is brought up to date by a focus gain.
  engine::EpochClock::Set(NOON + QIVLegal::DATA_REQUEST_READY_MS - 1);
  legal.HandleOnApplicationFocusTrue();
  EXPECT_EQ(legal.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_REQUESTED);
  engine::EpochClock::Set(NOON + QIVLegal::DATA_REQUEST_READY_MS);
  legal.HandleOnApplicationFocusTrue();
  EXPECT_EQ(legal.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_READY);
  // Saved when it changed: a restart sees it ready.
  QIVLegal& restarted = Start();
  EXPECT_EQ(restarted.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_READY);
  restarted.RequestMyDataTapped();
  EXPECT_EQ(shown.back(), LegalPopup::RequestMyDataReady);
}

TEST_F(Legal, RequestsInterruptedBeforeTheirReportAreSentOnceAtTheNextFocusGain) {
  QIVLegal& legal = Start();
  // This status stands for a request that is recorded but not yet reported; the flag below does
  // the same for a deletion. Both are set by hand because a normal run passes through them within
  // one call.
  legal.Data.dataRequestStatus = QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_REQUESTING;
  legal.Data.dataRequestedTimestamp = NOON;
  legal.Data.cDataRequestId = "abcDEF12";
  legal.Data.retryDeleteDataRequest = true;
  // Keeps the terms notice from coming up at the focus gains below, since acceptance is required
  // by default.
  legal.Data.cTermsAndPrivacyAccepted = true;
  legal.SaveData();  // what a kill between record and report leaves

  QIVLegal& next = Start();
  next.HandleOnApplicationFocusTrue();
  // The second focus gain must find nothing left to send, so every count below stays at 1.
  next.HandleOnApplicationFocusTrue();
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDeleteDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cDeleteDataRequest"), 1);
  // Saved at once: another kill now sends nothing again.
  QIVLegal& third = Start();
  EXPECT_EQ(third.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_REQUESTED);
  EXPECT_FALSE(third.Data.retryDeleteDataRequest);
}

TEST_F(Legal, DeleteRequestNeedsItsPhrase) {
  QIVLegal& legal = Start();
  legal.DeleteMyDataTapped();
  legal.DeleteMyDataContinueTapped();
  // The trailing space alone makes this wrong: the input is not trimmed before it is compared.
  typed = "DATA WILL BE LOST ";
  legal.DeleteMyDataVerifyDeleteChallenge();
  EXPECT_EQ(sink->Count(ServiceName::Consent, "request", "delete"), 0);
  typed = "DATA WILL BE LOST";
  legal.DeleteMyDataVerifyDeleteChallenge();
  EXPECT_EQ(shown, (std::vector<LegalPopup>{LegalPopup::DeleteMyDataWarning, LegalPopup::DeleteMyDataDelete,
                                            LegalPopup::DeleteMyDataDelete, LegalPopup::DeleteMyDataConfirm}));
  EXPECT_EQ(sink->Count(ServiceName::Consent, "request", "delete"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDeleteDataRequest"), 1);
  // Cleared once the report has gone out; left set, it would make the next focus gain send the
  // deletion again.
  EXPECT_FALSE(legal.Data.retryDeleteDataRequest);
}

TEST_F(Legal, DoNotSellRefreshesTheAdPersonalisationPropertyAtOnce) {
  UseDevice("US", "");
  QIVAnalytics::Shared().Init();
  QIVLegal& legal = Start();
  legal.AssessConsentRequirements();
  EXPECT_TRUE(legal.CanPersonalizeAds());
  legal.EnableDoNotSell();
  // Enabling twice is not folded into one: the event and the consent record are both sent for each
  // call, while the flag simply stays set.
  legal.EnableDoNotSell();
  EXPECT_TRUE(legal.Data.doNotSell);
  EXPECT_FALSE(legal.CanPersonalizeAds());
  EXPECT_EQ(Sent("cLegalDoNotSellEnabled"), 2);
  const auto props = sink->Find(ServiceName::Analytics, "user_property", QIVLegal::AD_PERSONALIZATION_PROPERTY);
  ASSERT_FALSE(props.empty());
  // The property may have been sent several times by now, so only the latest value counts. It is
  // sent as text and not as a boolean.
  EXPECT_EQ(std::get<std::string>(props.back().params[0].second), "false");
  EXPECT_EQ(sink->Count(ServiceName::Consent, "do_not_sell", "enabled"), 2);
  EXPECT_TRUE(Start().Data.doNotSell);  // saved
  // Start() on the line above made a new instance, so the call goes through Shared() and not
  // through `legal`.
  QIVLegal::Shared().DisableDoNotSell();
  const auto after = sink->Find(ServiceName::Analytics, "user_property", QIVLegal::AD_PERSONALIZATION_PROPERTY);
  EXPECT_EQ(std::get<std::string>(after.back().params[0].second), "true");
}

// The button's method is called by name through QIVFunctionCaller, so renaming it would still
// compile and only fail when the test runs.
TEST_F(Legal, TheTermsNoticeShowsAtEachFocusGainUntilAccepted) {
  QIVLegal& legal = Start();
  legal.AssessConsentRequirements();
  legal.HandleOnApplicationFocusTrue();
  legal.HandleOnApplicationFocusTrue();
  EXPECT_EQ(shown, (std::vector<LegalPopup>{LegalPopup::TermsAndPrivacy, LegalPopup::TermsAndPrivacy}));
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 2);
  // The notice's Continue button, as a popup button reaches it.
  EXPECT_TRUE(QIV::Helpers::QIVFunctionCaller::CallMethod(QIV::Helpers::QIVFunctionEnums::QIVLegal,
                                                          "TermsAndPrivacyContinueTapped", 0));
  EXPECT_FALSE(legal.TermsAcceptancePending());
  EXPECT_EQ(legal.Data.cTermsAndPrivacyAcceptedTimestamp, NOON);
  legal.HandleOnApplicationFocusTrue();
  EXPECT_EQ(shown.size(), 2u);
  // No explicit save precedes this restart, so accepting the terms must store the record itself.
  EXPECT_TRUE(Start().Data.cTermsAndPrivacyAccepted);
}

TEST_F(Legal, ARecordFromAnOlderVersionKeepsTheNewerFieldsDefaults) {
  QIVSave::SaveString(QIVLegal::SAVE_KEY, R"({"doNotSell":true,"dataRequestStatus":2})");
  QIVLegal& legal = Start();
  EXPECT_TRUE(legal.Data.doNotSell);
  // The status is saved as a number, and 2 has to keep meaning REQUESTED. Reordering the
  // enumeration would change the meaning of records already stored.
  EXPECT_EQ(legal.Data.dataRequestStatus, QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_REQUESTED);
  EXPECT_TRUE(legal.Data.cTermsAndPrivacyAcceptanceRequired);
  EXPECT_EQ(legal.Data.cGDPRAppliesString.value_or(""), "UNKNOWN");
  EXPECT_EQ(legal.Data.cAdIdAuthResponse.value_or(""), "android");
}

TEST_F(Legal, AStoredStatusOutsideTheEnumerationShowsNothing) {
  QIVSave::SaveString(QIVLegal::SAVE_KEY, R"({"dataRequestStatus":7})");
  QIVLegal& legal = Start();
  // A never-requested status would open the warning popup here. An unknown number must not be
  // taken for that, or for any other status.
  legal.RequestMyDataTapped();
  EXPECT_TRUE(shown.empty());
}

TEST_F(Legal, AFormOnScreenStaysDueUntilAnsweredAndIsNotShownTwice) {
  UseDevice("DE", "");
  QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sink);
  auto platform = std::make_unique<QIV::Services::LocalConsentPlatform>(*set.sink, ConsentPlatformSettings{});
  auto view = std::make_unique<HeldView>();
  HeldView* held = view.get();
  platform->UseView(std::move(view));
  set.consent = std::move(platform);
  QIV::Services::SdkServices::Use(std::move(set));
  QIVLegal& legal = Start();
  legal.AssessConsentRequirements();
  legal.Data.cTermsAndPrivacyAccepted = true;
  legal.UpdateConsentStatusAndFormsIfApplicable();
  Pump(60);
  ASSERT_EQ(held->presented, 1);
  // On screen and unanswered: still due, so nothing (the on-resume ad) may cover it.
  EXPECT_TRUE(legal.AllowConsentFormToShow());
  legal.ShowConsentFormIfAvailableAndRequired();
  EXPECT_EQ(held->presented, 1);
  EXPECT_EQ(Sent("cGDPRFormShown"), 1);
  held->answer(ConsentChoice::RejectAll());
  EXPECT_FALSE(legal.AllowConsentFormToShow());
  EXPECT_TRUE(legal.Data.cGDPRResponseRecorded);
}

TEST_F(Legal, APlayerWhoRefusedConsentStillReachesAttributionWithDataAndDeleteRequests) {
  UseDevice("DE", "");
  UseConsentPlatform({}, ConsentChoice::RejectAll());
  QIVLegal& legal = Start();
  legal.AssessConsentRequirements();
  legal.Data.cTermsAndPrivacyAccepted = true;
  QIVAnalytics::Shared().SetCollectionEnabled(false);
  legal.UpdateConsentStatusAndFormsIfApplicable();
  Pump(60);
  ASSERT_FALSE(legal.GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics());
  typed = QIVLegal::REQUEST_PHRASE;
  legal.RequestMyDataVerifyRequestChallenge();
  typed = QIVLegal::DELETE_PHRASE;
  legal.DeleteMyDataVerifyDeleteChallenge();
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cDeleteDataRequest"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cDataRequest"), 0) << "analytics stay off";
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "anonymize", "on"), 1);
}

TEST_F(Legal, APopupThatCannotBeShownSendsNoShownEvent) {
  QIVLegal& legal = Start();
  QIVLegal::UseUi({});  // the popup system, and there is no popup manager here
  legal.RequestMyDataTapped();
  legal.DeleteMyDataTapped();
  legal.HandleOnApplicationFocusTrue();
  EXPECT_EQ(Sent("cLegalDataReqWarnShown"), 0);
  EXPECT_EQ(Sent("cLegalDeleteWarningShown"), 0);
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 0);
  EXPECT_FALSE(legal.Data.cTermsAndPrivacyNoticeShown);
}
