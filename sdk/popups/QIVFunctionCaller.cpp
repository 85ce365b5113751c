#include "sdk/popups/QIVFunctionCaller.h"

#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "QIVFunctionCaller";

std::map<std::pair<int, std::string>, QIVFunctionCaller::Operation>& Registry() {
  static std::map<std::pair<int, std::string>, QIVFunctionCaller::Operation> registry;
  return registry;
}

bool KnownTarget(QIVFunctionEnums t) {
  const int v = static_cast<int>(t);
  return v >= 0 && v <= 3;
}

void TellBadTarget(int value, const char* what) {
  static std::set<int> told;
  if (told.insert(value).second) {
    engine::Log::Error(TAG, std::string(what) + ": scriptType " + std::to_string(value) +
                                " names no SDK class (allTypes out of range); the button does nothing");
  }
}

struct Names {
  int value;
  const char* name;
};
template <class E, size_t N>
const char* Lookup(E e, const Names (&table)[N]) {
  for (const Names& n : table) {
    if (n.value == static_cast<int>(e)) return n.name;
  }
  return "";
}
}  // namespace

const char* MethodName(QIVLegalQIVFunctions f) {
  static const Names table[] = {{1, "TermsAndPrivacyTermsTapped"},
                                {2, "TermsAndPrivacyPrivacyTapped"},
                                {3, "TermsAndPrivacyContinueTapped"},
                                {11, "LegalPopupPrivacyTapped"},
                                {12, "LegalPopupTermsTapped"},
                                {13, "LegalPopupDataTapped"},
                                {20, "VerifyZipCode"},
                                {21, "RequestMyDataTapped"},
                                {22, "RequestMyDataWarningContinueTapped"},
                                {23, "RequestMyDataVerifyRequestChallenge"},
                                {31, "DeleteMyDataTapped"},
                                {32, "DeleteMyDataContinueTapped"},
                                {33, "DeleteMyDataVerifyDeleteChallenge"},
                                {40, "DataOptionsTapped"},
                                {41, "EnableDoNotSell"},
                                {42, "DisableDoNotSell"}};
  return Lookup(f, table);
}

const char* MethodName(QIVRateAndReviewQIVFunctions f) {
  static const Names table[] = {{1, "RequestAppRateFromPersonNoClicked"}, {2, "RequestAppRateFromPersonYesClicked"}};
  return Lookup(f, table);
}

const char* MethodName(QIVUniquesBridgeQIVFunctions f) {
  static const Names table[] = {{1, "HandleDeleteDataRequest"}};
  return Lookup(f, table);
}

const char* MethodName(QIVUtilitiesQIVFunctions f) {
  static const Names table[] = {{1, "DevModePopupButtonClicked"},
                                {2, "ChangeGroupPopupButtonClicked"},
                                {3, "ChangeGroupSubPopupButtonClicked"},
                                {4, "ChangeGroupSubSubPopupButtonClicked"},
                                {5, "ChangeTestTagButtonClicked"},
                                {6, "PublicDevModePopupButtonClicked"},
                                {7, "SendSupportMessage"},
                                {8, "ChangeAdModePopupButtonClicked"},
                                {9, "ChangeMediatorPopupButtonClicked"},
                                {10, "ChangeGroupSub3PopupButtonClicked"},
                                {11, "ChangeGroupSub4PopupButtonClicked"},
                                {28903, "DevModeChangeGroupPopupButtonClicked"}};
  return Lookup(f, table);
}

std::string QIVFunctionCall::GetMethodName() const {
  switch (scriptType) {
    case QIVFunctionEnums::QIVLegal: return MethodName(QIVLegal);
    case QIVFunctionEnums::QIVRateAndReview: return MethodName(QIVRateAndReview);
    case QIVFunctionEnums::QIVUniquesBridge: return MethodName(QIVUniquesBridge);
    case QIVFunctionEnums::QIVUtilities: return MethodName(QIVUtilities);
  }
  TellBadTarget(static_cast<int>(scriptType), "GetMethodName");
  return "";
}

void QIVFunctionCaller::Register(QIVFunctionEnums target, const std::string& methodName, Operation operation) {
  Registry()[{static_cast<int>(target), methodName}] = std::move(operation);
}

void QIVFunctionCaller::Unregister(QIVFunctionEnums target) {
  auto& r = Registry();
  for (auto it = r.begin(); it != r.end();) {
    it = it->first.first == static_cast<int>(target) ? r.erase(it) : std::next(it);
  }
}

void QIVFunctionCaller::CallMethod(const QIVFunctionCall& functionCall, int buttonIndex) {
  CallMethod(functionCall.scriptType, functionCall.GetMethodName(), buttonIndex);
}

bool QIVFunctionCaller::CallMethod(QIVFunctionEnums allTypes, const std::string& methodName, int buttonIndex) {
  if (!KnownTarget(allTypes)) {
    TellBadTarget(static_cast<int>(allTypes), "CallMethod");
    return false;
  }
  const auto it = Registry().find({static_cast<int>(allTypes), methodName});
  if (it == Registry().end() || !it->second) return false;
  it->second(buttonIndex);
  return true;
}

void QIVFunctionCaller::Reset() { Registry().clear(); }

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVFunctionCaller", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVFunctionCaller::Reset};
}  // namespace
