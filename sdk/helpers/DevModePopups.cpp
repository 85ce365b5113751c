#include "sdk/helpers/DevModePopups.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/ads/AdMediationService.h"
#include "sdk/ads/AdServices.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/popups/Popup.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/popups/PopupTokens.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Popups {

using Helpers::QIVAnalytics;
using Helpers::QIVDebug;
using Helpers::QIVFunctionCall;
using Helpers::QIVFunctionCaller;
using Helpers::QIVFunctionEnums;
using Helpers::QIVUtilitiesQIVFunctions;
using Saving::QIVSave;

namespace {

constexpr const char* kTag = "DevMode";

DevModePopups::Sources& Current() {
  static DevModePopups::Sources sources;
  return sources;
}

std::string Lit(const std::string& value) { return PopupTokens::Literal(value); }

std::string Replace(std::string text, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string token = "{" + std::to_string(i) + "}";
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + values[i].size())) {
      text.replace(at, token.size(), values[i]);
    }
  }
  return text;
}

std::string Mediator() {
  if (Current().mediator) return Current().mediator();
  const Helpers::QIVAdHelper* ads = Helpers::QIVAdHelper::Shared();
  return ads ? ads->mediator : "NOT_SET";
}

const char* AdModeName(QIVDebug::AdsMode mode) {
  switch (mode) {
    case QIVDebug::AdsMode::ForceOff: return "ForceOff";
    case QIVDebug::AdsMode::ForceOn: return "ForceOn";
    case QIVDebug::AdsMode::AppDefault: break;
  }
  return "AppDefault";
}

std::string AttributionId() {
  const Services::AttributionService* a = Services::SdkServices::Attribution();
  return a ? a->DeviceId() : "";
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A button that calls a QIVUtilities operation through the dispatcher with its own index.
void AddCall(Popup& p, const std::string& text, QIVUtilitiesQIVFunctions op) {
  PopupButtonData& b = p.AddButton(text);
  QIVFunctionCall call;
  call.isEnabled = true;
  call.scriptType = QIVFunctionEnums::QIVUtilities;
  call.QIVUtilities = op;
  b.Events.push_back(call);
}

void Show(const std::shared_ptr<Popup>& popup) {
  if (PopupManager* m = PopupManager::Main()) m->ShowPopup(popup);
}

int32_t* GroupField(const std::string& name) {
  QIVAnalytics::PersistentData& d = QIVAnalytics::Shared().Data;
  if (name == "qivGroupSub") return &d.qivGroupSub;
  if (name == "qivGroupSubSub") return &d.qivGroupSubSub;
  if (name == "qivGroupSub3") return &d.qivGroupSub3;
  if (name == "qivGroupSub4") return &d.qivGroupSub4;
  return &d.qivGroup;  // "qivGroup" and any other name
}

std::string Groups() {
  const QIVAnalytics::PersistentData& d = QIVAnalytics::Shared().Data;
  return std::to_string(d.qivGroup) + "/" + std::to_string(d.qivGroupSub) + "/" + std::to_string(d.qivGroupSubSub) +
         "/" + std::to_string(d.qivGroupSub3) + "/" + std::to_string(d.qivGroupSub4);
}

bool LooksSecret(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"key", "secret", "token", "password", "passwd", "auth", "credential"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

// Masks every member whose name looks like a secret, at any depth.
void MaskJson(nlohmann::ordered_json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (LooksSecret(it.key()) && (it.value().is_string() || it.value().is_number())) {
        it.value() = DevModePopups::MaskedValue(it.key(), it.value().is_string() ? it.value().get<std::string>()
                                                                               : it.value().dump());
      } else {
        MaskJson(it.value());
      }
    }
  } else if (j.is_array()) {
    for (auto& e : j) MaskJson(e);
  }
}

template <class Record>
std::string RecordText(const Record& r) {
  nlohmann::ordered_json j = r;
  MaskJson(j);
  return j.dump(2);
}

void Dump(std::vector<std::string>& out, const std::string& cls, const std::string& name, const std::string& value) {
  out.push_back("Property Dump " + cls + " " + name + ": " + DevModePopups::MaskedValue(name, value));
}

void DumpData(std::vector<std::string>& out, const std::string& cls, const std::string& json) {
  out.push_back("Property Dump " + cls + " Data: " + json);
}

}  // namespace

void DevModePopups::SetSources(Sources sources) { Current() = std::move(sources); }

void DevModePopups::Reset() {
  Current() = {};
  crashAction = nullptr;
}

void DevModePopups::RegisterOperations() {
  const auto reg = [](QIVUtilitiesQIVFunctions op, QIVFunctionCaller::Operation f) {
    QIVFunctionCaller::Register(QIVFunctionEnums::QIVUtilities, Helpers::MethodName(op), std::move(f));
  };
  // The passcodes swiped over any popup open these.
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVUtilities, "ShowDevModePopup",
                              [](int) { Helpers::QIVUtilities::ShowDevModePopup(); });
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVUtilities, "ShowPublicDevModePopup",
                              [](int) { Helpers::QIVUtilities::ShowPublicDevModePopup(); });
  reg(QIVUtilitiesQIVFunctions::DevModePopupButtonClicked, DevModePopupButtonClicked);
  reg(QIVUtilitiesQIVFunctions::PublicDevModePopupButtonClicked, PublicDevModePopupButtonClicked);
  reg(QIVUtilitiesQIVFunctions::DevModeChangeGroupPopupButtonClicked, DevModeChangeGroupPopupButtonClicked);
  reg(QIVUtilitiesQIVFunctions::ChangeGroupPopupButtonClicked, [](int i) { SetGroupFromButton("qivGroup", i); });
  reg(QIVUtilitiesQIVFunctions::ChangeGroupSubPopupButtonClicked, [](int i) { SetGroupFromButton("qivGroupSub", i); });
  reg(QIVUtilitiesQIVFunctions::ChangeGroupSubSubPopupButtonClicked,
      [](int i) { SetGroupFromButton("qivGroupSubSub", i); });
  reg(QIVUtilitiesQIVFunctions::ChangeGroupSub3PopupButtonClicked, [](int i) { SetGroupFromButton("qivGroupSub3", i); });
  reg(QIVUtilitiesQIVFunctions::ChangeGroupSub4PopupButtonClicked, [](int i) { SetGroupFromButton("qivGroupSub4", i); });
  reg(QIVUtilitiesQIVFunctions::ChangeAdModePopupButtonClicked, ChangeAdModePopupButtonClicked);
  reg(QIVUtilitiesQIVFunctions::ChangeMediatorPopupButtonClicked, ChangeMediatorPopupButtonClicked);
  reg(QIVUtilitiesQIVFunctions::ChangeTestTagButtonClicked, [](int) { ChangeTestTagButtonClicked(); });
  reg(QIVUtilitiesQIVFunctions::SendSupportMessage, SendSupportMessage);
}

std::shared_ptr<Popup> DevModePopups::DevModePopup() {
  QIVAnalytics& analytics = QIVAnalytics::Shared();
  std::string d = Replace("<b>Version:</b> {0}\n<b>Build:</b> {1}\n<b>OS Version:</b> {2}\n<b>QIV-SDK v:</b> {3}\n",
                          {Lit(Helpers::QIVUtilities::GetAppVersion()),
                           std::to_string(Helpers::QIVUtilities::GetAppBuildOrVC()),
                           Lit(engine::Device::OperatingSystem()), QIVAnalytics::QIV_SDK_VERSION});
  d += Replace("<b>Groups:</b> {0}\n", {Groups()});
  d += Replace("<b>qivTestTag:</b> {0}\n<b>DevMode:</b> {1}\n<b>Mediator:</b> {2}\n",
               {Lit(analytics.TestTag()), TrueFalse(QIVDebug::SHOW_DEBUG_LOGS()), Lit(Mediator())});
  d += std::string("<b>Ad Mode:</b> ") + AdModeName(QIVDebug::ADS_MODE());
  d += "\n<b>AFID:</b> " + Lit(AttributionId());
  d += "\n<b>QIVID:</b> " + Lit(analytics.Data.qivId.value_or(""));
  d += "\n<b>AdID:</b> " + Lit(engine::Device::AdvertisingId());
  auto p = Popup::Make("DevModePopup", "Dev Mode", d);
  p->DebugPopup = true;
  p->DescriptionCopyable = true;
  for (const char* text : {"Enable Dev Mode", "Disable Dev Mode", "Change Group(s)", "Crash", "Log Helper Properties",
                           "Change Ad Mode", "Consent/Privacy Info", "Consent Debug Geo", "AL Mediation Debugger",
                           "Change Test Tag", "Log Local Keywords", "Change Mediator", "Cancel"}) {
    AddCall(*p, text, QIVUtilitiesQIVFunctions::DevModePopupButtonClicked);
  }
  return p;
}

void DevModePopups::ShowDevModePopup() {
  Show(DevModePopup());
  QIVAnalytics::Shared().SendEvent("cDevModeDialogShown");
}

void DevModePopups::DevModePopupButtonClicked(int btnIndex) {
  switch (btnIndex) {
    case 0:
    case 1:
      QIVSave::SaveBool("isDevModeEnabled", btnIndex == 0);
      QIVDebug::SetShowDebugLogs(btnIndex == 0);  // writes "QIVDebug.SHOW_DEBUG_LOGS" too
      break;
    case 2: ShowChangeGroupPopup(); break;
    case 3: Crash(); break;
    case 4: LogHelperProperties(); break;
    case 5: ChangeAdMode(); break;
    case 6: ShowConsentAndPrivacyInfo(); break;
    case 8: OpenMediationDebugger(); break;
    case 9: ShowChangeTestTagPopUp(); break;
    case 10: LogLocalKeywords(); break;
    case 11: ChangeMediator(); break;
    default: break;  // 7, 12 and anything else
  }
}

std::shared_ptr<Popup> DevModePopups::PublicDevModePopup() {
  QIVAnalytics& analytics = QIVAnalytics::Shared();
  const QIVAnalytics::PersistentData& g = analytics.Data;
  const std::string d = Replace(
      "<b>Version:</b> {0}\n<b>Build:</b> {1}\n<b>OS Version:</b> {2}\n<b>QIV-SDK v:</b> {3}\n<b>Groups:</b> "
      "{4}/{5}/{6}/{7}/{8}\n<b>DevMode:</b> {9}\n<b>Mediator:</b> {10}\n<b>AFID:</b> {11}\n<b>QIVID:</b> "
      "{12}\n<b>AdID:</b> {13}",
      {Lit(Helpers::QIVUtilities::GetAppVersion()), std::to_string(Helpers::QIVUtilities::GetAppBuildOrVC()),
       Lit(engine::Device::OperatingSystem()), QIVAnalytics::QIV_SDK_VERSION, std::to_string(g.qivGroup),
       std::to_string(g.qivGroupSub), std::to_string(g.qivGroupSubSub), std::to_string(g.qivGroupSub3),
       std::to_string(g.qivGroupSub4), TrueFalse(QIVDebug::SHOW_DEBUG_LOGS()), Lit(Mediator()), Lit(AttributionId()),
       Lit(g.qivId.value_or("")), Lit(engine::Device::AdvertisingId())});
  auto p = Popup::Make("PublicDevModePopup", "Dev Mode", d);
  p->DebugPopup = true;
  p->DescriptionCopyable = true;
  p->Include2ButtonsPerRow = true;
  for (const char* text : {"Change Group", "Change Group Sub", "Change Group Sub Sub", "Change Group Sub 3",
                           "Change Group Sub 4", "Consent/Privacy Info", "AL Mediation Debugger", "Cancel"}) {
    AddCall(*p, text, QIVUtilitiesQIVFunctions::PublicDevModePopupButtonClicked);
  }
  return p;
}

void DevModePopups::ShowPublicDevModePopup() {
  Show(PublicDevModePopup());
  QIVAnalytics::Shared().SendEvent("cPublicDevModeDialogShown");
}

namespace {
const char* const kGroupNames[] = {"qivGroup", "qivGroupSub", "qivGroupSubSub", "qivGroupSub3", "qivGroupSub4"};
}

void DevModePopups::OpenMediationDebugger() {
  if (Current().openMediationDebugger) {
    Current().openMediationDebugger();
    return;
  }
  Services::AdMediationService* mediation = Services::AdServices::Mediation();
  if (!mediation) {
    engine::Log::Info(kTag, "no mediation debugger: no ad network is running");
    return;
  }
  mediation->ShowMediationDebugger();
  std::string text;
  for (const std::string& line : mediation->DebuggerLines()) text += (text.empty() ? "" : "\n") + Lit(line);
  auto p = Popup::Make("MediationDebugger", "Mediation Debugger", text.empty() ? "Nothing loaded yet." : text);
  p->DebugPopup = true;
  p->DescriptionCopyable = true;
  p->AddButton("Close");
  Show(p);
}

void DevModePopups::PublicDevModePopupButtonClicked(int btnIndex) {
  if (btnIndex >= 0 && btnIndex <= 4) {
    ChangeGroup(kGroupNames[btnIndex]);
  } else if (btnIndex == 5) {
    ShowConsentAndPrivacyInfo();
  } else if (btnIndex == 6) {
    OpenMediationDebugger();
  }
}

void DevModePopups::ShowChangeGroupPopup() {
  const QIVAnalytics::PersistentData& g = QIVAnalytics::Shared().Data;
  auto p = Popup::Make("ChangeGroupPopup", "Dev Mode",
                       Replace("<b>Group:</b> {0}\n<b>GroupSub:</b> {1}\n<b>GroupSubSub:</b> {2}\n<b>GroupSub3:</b> "
                               "{3}\n<b>GroupSub4:</b> {4}",
                               {std::to_string(g.qivGroup), std::to_string(g.qivGroupSub),
                                std::to_string(g.qivGroupSubSub), std::to_string(g.qivGroupSub3),
                                std::to_string(g.qivGroupSub4)}));
  p->DebugPopup = true;
  p->DescriptionCopyable = true;
  p->Include2ButtonsPerRow = true;
  for (const char* text : {"Change Group", "Change GroupSub", "Change GroupSubSub", "Change GroupSub3",
                           "Change GroupSub4", "Cancel"}) {
    AddCall(*p, text, QIVUtilitiesQIVFunctions::DevModeChangeGroupPopupButtonClicked);
  }
  Show(p);
}

void DevModePopups::DevModeChangeGroupPopupButtonClicked(int btnIndex) {
  if (btnIndex >= 0 && btnIndex <= 4) ChangeGroup(kGroupNames[btnIndex]);
}

std::shared_ptr<Popup> DevModePopups::ChangeGroupPopup(const std::string& groupOrSubToChange) {
  struct Variant {
    const char* group;
    const char* titleTail;
    const char* label;
    QIVUtilitiesQIVFunctions op;
  };
  static const Variant variants[] = {
      {"qivGroup", "", ":</b> {0}", QIVUtilitiesQIVFunctions::ChangeGroupPopupButtonClicked},
      {"qivGroupSub", " Sub", " Sub:</b> {0}", QIVUtilitiesQIVFunctions::ChangeGroupSubPopupButtonClicked},
      {"qivGroupSubSub", " Sub Sub", " Sub Sub:</b> {0}", QIVUtilitiesQIVFunctions::ChangeGroupSubSubPopupButtonClicked},
      {"qivGroupSub3", " Sub 3", " Sub 3:</b> {0}", QIVUtilitiesQIVFunctions::ChangeGroupSub3PopupButtonClicked},
      {"qivGroupSub4", " Sub 4", " Sub 4:</b> {0}", QIVUtilitiesQIVFunctions::ChangeGroupSub4PopupButtonClicked}};
  const Variant* v = &variants[0];  // "qivGroup" and any other name
  for (const Variant& candidate : variants) {
    if (groupOrSubToChange == candidate.group) v = &candidate;
  }
  auto p = Popup::Make("ChangeGroup", std::string("Change Group") + v->titleTail,
                       Replace(std::string("<b>Current Group") + v->label, {std::to_string(*GroupField(groupOrSubToChange))}));
  p->DebugPopup = true;
  for (int i = 1; i <= 10; ++i) AddCall(*p, std::to_string(i), v->op);
  AddCall(*p, "Cancel", v->op);
  return p;
}

void DevModePopups::ChangeGroup(const std::string& groupOrSubToChange) { Show(ChangeGroupPopup(groupOrSubToChange)); }

void DevModePopups::SetGroupFromButton(const std::string& groupOrSubToChange, int btnIndex) {
  if (btnIndex < 0 || btnIndex > 9) return;  // "Cancel" and anything else
  *GroupField(groupOrSubToChange) = btnIndex + 1;
}

void DevModePopups::ChangeAdMode() {
  auto p = Popup::Make("ChangeAdMode", "Change Ad Mode",
                       std::string("Current Ad Mode: ") + AdModeName(QIVDebug::ADS_MODE()));
  p->DebugPopup = true;
  for (const char* text : {"AppDefault", "ForceOn", "ForceOff", "Cancel"}) {
    AddCall(*p, text, QIVUtilitiesQIVFunctions::ChangeAdModePopupButtonClicked);
  }
  Show(p);
}

void DevModePopups::ChangeAdModePopupButtonClicked(int btnIndex) {
  // The buttons read AppDefault, ForceOn, ForceOff; the stored numbers are 0, 2, 1.
  static const QIVDebug::AdsMode modes[] = {QIVDebug::AdsMode::AppDefault, QIVDebug::AdsMode::ForceOn,
                                            QIVDebug::AdsMode::ForceOff};
  if (btnIndex >= 0 && btnIndex <= 2) QIVDebug::SetAdsMode(modes[btnIndex]);
}

void DevModePopups::ChangeMediator() {
  auto p = Popup::Make("ChangeMediator", "Change Mediator", "Current Mediator: " + Lit(Mediator()));
  p->DebugPopup = true;
  for (const char* text : {"AppDefault", "APPLOVIN", "AdMob [DEPREC]", "Cancel"}) {
    AddCall(*p, text, QIVUtilitiesQIVFunctions::ChangeMediatorPopupButtonClicked);
  }
  Show(p);
}

void DevModePopups::ChangeMediatorPopupButtonClicked(int btnIndex) {
  static const char* const values[] = {"AppDefault", "APPLOVIN", "ADMOB"};
  if (btnIndex >= 0 && btnIndex <= 2) QIVSave::SaveString(DEV_MEDIATOR_KEY, values[btnIndex]);
}

void DevModePopups::ShowChangeTestTagPopUp() {
  auto p = Popup::Make("ChangeTestTag", "Change Test Tag",
                       "<b>Current qivTestTag:</b> \n" + Lit(QIVAnalytics::Shared().TestTag()) + "\n");
  p->DebugPopup = true;
  p->IncludeInputField = true;
  p->InputKeyboardType = engine::KeyboardType::Default;
  AddCall(*p, "Change Test Tag", QIVUtilitiesQIVFunctions::ChangeTestTagButtonClicked);
  p->AddButton("Cancel");
  Show(p);
}

bool DevModePopups::IsValidTestTag(const std::string& tag) {
  // ",", then one or more segments of letters and digits each closed by a comma.
  if (tag.size() < 3 || tag.front() != ',' || tag.back() != ',') return false;
  size_t segment = 0;
  for (size_t i = 1; i < tag.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(tag[i]);
    if (c == ',') {
      if (segment == 0) return false;
      segment = 0;
    } else if (std::isalnum(c)) {
      ++segment;
    } else {
      return false;
    }
  }
  return true;
}

void DevModePopups::ChangeTestTagButtonClicked() {
  // Stored as typed: a tester may want exactly this text. Readers look for comma-framed segments,
  // so a tag without its commas is stored but matches no group, and the popup says so.
  const std::string typed = PopupManager::GetInputField();
  QIVAnalytics& analytics = QIVAnalytics::Shared();
  analytics.Data.qivTestTag = typed;
  analytics.SaveData();
  if (IsValidTestTag(typed)) return;
  engine::Log::Info(kTag, "test tag stored without its comma framing: " + Helpers::QIVUtilities::LimitToNChars(typed, 40));
  auto p = Popup::Make("TestTagUnframed", "Change Test Tag",
                       "Stored as typed: " + Lit(typed) +
                           "\nWithout its commas it matches no group: readers look for comma-framed segments, "
                           "like ,ab12, or ,ab12,cd34,");
  p->DebugPopup = true;
  p->AddButton("OK");
  Show(p);
}

std::shared_ptr<Popup> DevModePopups::ConsentAndPrivacyInfoPopup() {
  const Helpers::QIVLegal::PersistentData& d = Helpers::QIVLegal::Shared().Data;
  std::string t = "cDeviceGeoForConsent: " + Lit(d.cDeviceGeoForConsent.value_or(QIVAnalytics::QIV_NULL));
  t += "\ncGDPRAppliesString: " + Lit(d.cGDPRAppliesString.value_or(QIVAnalytics::QIV_NULL));
  t += std::string("\ncGDPRResponseRecorded: ") + TrueFalse(d.cGDPRResponseRecorded);
  t += "\nIABTCF_gdprApplies ID: " + std::to_string(QIVSave::LoadInt("IABTCF_gdprApplies", -1));
  for (const char* key : {"IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests", "IABTCF_PublisherConsent",
                          "IABTCF_PublisherLegitimateInterests"}) {
    t += std::string("\n") + key + ": " + Lit(QIVSave::LoadString(key, QIVAnalytics::QIV_NULL));
  }
  t += std::string("\ncTermsAndPrivacyNoticeShown: ") + TrueFalse(d.cTermsAndPrivacyNoticeShown);
  t += std::string("\ncTermsAndPrivacyAccepted: ") + TrueFalse(d.cTermsAndPrivacyAccepted);
  t += std::string("\ncLimitAdTrackingEnabled: ") + TrueFalse(d.cLimitAdTrackingEnabled);
  t += std::string("\ndoNotSell: ") + TrueFalse(d.doNotSell);
  auto p = Popup::Make("ConsentAndPrivacyInfo", "Consent and Privacy Info", t);
  p->DebugPopup = true;
  p->AddButton("Cancel");
  return p;
}

void DevModePopups::ShowConsentAndPrivacyInfo() { Show(ConsentAndPrivacyInfoPopup()); }

std::string DevModePopups::MaskedValue(const std::string& name, const std::string& value) {
  if (!LooksSecret(name) || value.empty()) return value;
  return "****" + (value.size() > 8 ? value.substr(value.size() - 4) : std::string());
}

std::vector<std::string> DevModePopups::HelperPropertyLines() {
  std::vector<std::string> out;
  if (const Helpers::QIVLifecycle* life = Helpers::QIVLifecycle::Shared()) {
    Dump(out, "QIVLifecycle", "coldLaunchSession", TrueFalse(life->coldLaunchSession));
    Dump(out, "QIVLifecycle", "secSinceActive", life->secSinceActive.ToString());
  }
  if (QIVAnalytics* a = QIVAnalytics::IfCreated()) DumpData(out, "QIVAnalytics", RecordText(a->Data));
  if (Helpers::QIVLegal* l = Helpers::QIVLegal::IfCreated()) DumpData(out, "QIVLegal", RecordText(l->Data));
  if (Helpers::QIVAdalytics* ads = Helpers::QIVAdalytics::IfCreated()) DumpData(out, "QIVAdalytics", RecordText(ads->Data));
  if (Helpers::QIVRateAndReview* rate = Helpers::QIVRateAndReview::Shared()) {
    DumpData(out, "QIVRateAndReview", RecordText(rate->Data));
  }
  if (Current().adsDump) out.push_back(Current().adsDump());
  if (Helpers::QIVUniquesBridge* hooks = Helpers::QIVUniquesBridge::Shared()) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(hooks->GetPersistentDataJson(), nullptr, false);
    if (j.is_discarded()) j = nlohmann::ordered_json::object();
    MaskJson(j);
    // In chunks of 20 lines, as a native log line holds only so much.
    const std::string text = j.dump(2);
    std::string chunk;
    int lines = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t nl = text.find('\n', at);
      chunk += text.substr(at, nl == std::string::npos ? std::string::npos : nl - at + 1);
      at = nl == std::string::npos ? text.size() : nl + 1;
      if (++lines == 20 || at >= text.size()) {
        out.push_back("Property Dump QIVUniques Data: " + chunk);
        chunk.clear();
        lines = 0;
      }
    }
    for (const std::string& line : hooks->LogAppHelpers()) out.push_back(line);
  }
  return out;
}

void DevModePopups::LogHelperProperties() {
  for (const std::string& line : HelperPropertyLines()) engine::Log::Info(kTag, line);
}

// The whole keyword list (the game's and the SDK's), in the keyword system's batches.
void DevModePopups::LogLocalKeywords() { Helpers::QIVUtilities::LogLocalKeywords(); }

void DevModePopups::SendSupportMessage(int) {
  QIVAnalytics& analytics = QIVAnalytics::Shared();
  Helpers::EventParams p = analytics.QIVAnalyticsEventParams();
  if (Helpers::QIVUniquesBridge* hooks = Helpers::QIVUniquesBridge::Shared()) {
    p.Merge(hooks->UniqueAdalytics2EventParams());
  }
  p.Set("cMessage", Helpers::QIVUtilities::LimitTo100Chars(PopupManager::GetInputField()));
  analytics.SendFirebaseEvent("cSupportMessage", p);
  analytics.SendAFEvent("cSupportMessage", p);
}

void DevModePopups::Crash() {
  engine::Log::Warning(kTag, "crash test: saving, then aborting");
  if (QIVAnalytics* a = QIVAnalytics::IfCreated()) a->SaveData();
  if (Helpers::QIVLegal* l = Helpers::QIVLegal::IfCreated()) l->SaveData();
  if (crashAction) {
    crashAction();
    return;
  }
  std::abort();
}

}  // namespace QIV::Popups

namespace {
const engine::ProcessState::Registration kProcessStateReset{"DevModePopups", engine::ResetStage::SdkHelpers,
                                                           &QIV::Popups::DevModePopups::Reset};
}  // namespace
