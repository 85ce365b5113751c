#include "sdk/helpers/QIVNativeBridge.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NativeMessages.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "sdk/helpers/KeywordExpression.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "QIVNativeBridge";

// Cuts the text to its first 1000 bytes, so a long message cannot flood the log, and builds the
// string only when debug logs are on.
void LogCall(const char* op, const std::string& parameter) {
  if (QIVDebug::SHOW_DEBUG_LOGS()) QIVDebug::LogC(std::string(op) + "() parameter: " + parameter.substr(0, 1000));
}
}  // namespace

void QIVNativeBridge::Awake() {
  // A second bridge destroys its own game object and returns before registering, so the first
  // keeps both the name and _shared.
  if (_shared && _shared != this) {
    scene().Destroy(gameObject());
    return;
  }
  _shared = this;
  engine::NativeMessages::Register(OBJECT_NAME, this);
  QIVDebug::LogC("QIVNativeBridge Awake()");
  Init();
}

void QIVNativeBridge::OnDestroy() {
  // A refused duplicate is destroyed too; without this test it would clear _shared while the first
  // bridge is still in use.
  if (_shared != this) return;
  engine::NativeMessages::Unregister(OBJECT_NAME, this);
  _shared = nullptr;
}

void QIVNativeBridge::Init() { QIVDebug::LogC("Init()"); }

// False means that no handler has this name. True means only that one ran, even if it then dropped
// the message.
bool QIVNativeBridge::ReceiveMessage(const std::string& method, const std::string& parameter) {
  if (method == "QIVAppLovinCustomAdCheckKeywords") {
    QIVAppLovinCustomAdCheckKeywords(parameter);
  } else if (method == "QIVAppLovinCustomAdSendAnlEvent") {
    QIVAppLovinCustomAdSendAnlEvent(parameter);
  } else if (method == "QIVAppLovinCustomAdGoToStoreListing") {
    QIVAppLovinCustomAdGoToStoreListing(parameter);
  } else if (method == "QIVAppLovinCustomAdGoToURL") {
    QIVAppLovinCustomAdGoToURL(parameter);
  } else if (method == "QIVUniquesNativeToEngineMsg") {
    QIVUniquesNativeToEngineMsg(parameter);
  } else {
    return false;
  }
  return true;
}

void QIVNativeBridge::QIVAppLovinCustomAdCheckKeywords(const std::string& parameter) {
  LogCall("QIVAppLovinCustomAdCheckKeywords", parameter);
  const auto request = KeywordExpression::ParseRequest(parameter);
  bool result = false;
  // On a refusal the id is the text before the first separator, at most 256 bytes. With no
  // separator find gives npos, so the limit is 256, and a short text such as "ad1" is taken whole.
  std::string adId;
  if (!request) {
    // Still answered, so the native side is not left waiting: a malformed request targets no one.
    adId = parameter.substr(0, std::min(parameter.find(SEPARATOR), size_t{256}));
    engine::Log::Warning(TAG, parameter.size() > MAX_PARAMETER
                                  ? "a keyword check past 64 KiB answers false"
                                  : "a keyword check without \"<||>\" (ad id, then keywords) answers false");
  } else {
    adId = request->adId;
    result = QIVUtilities::RemoteKeywordsApply(KeywordExpression::Split(request->disjunction, KeywordExpression::OR));
  }
  QIVDebug::LogC(std::string("QIVAppLovinCustomAdCheckKeywords() kw applies result: ") + (result ? "True" : "False"));
  // Both branches end here, so a refused check is answered under its id as well.
  QIVNativeMisc::Shared().nativeQIVALCustAdSendKWCheckNotifForALAdId(adId, result);
}

void QIVNativeBridge::QIVAppLovinCustomAdSendAnlEvent(const std::string& parameter) {
  LogCall("QIVAppLovinCustomAdSendAnlEvent", parameter);
  if (parameter.size() > MAX_PARAMETER) {
    engine::Log::Warning(TAG, "a custom-ad event past 64 KiB is dropped");
    return;
  }
  // "click<||>42<||>color<||>red" gives event click, server parameter 42 and the extra pair
  // color=red. With three parts the third is ignored, as a pair needs both name and value.
  const std::vector<std::string> s = KeywordExpression::Split(parameter, SEPARATOR);
  if (s.size() < 2 || s[0].empty()) {
    engine::Log::Warning(TAG, "a custom-ad event needs a name and a server parameter (NAME<||>PARAM); dropped: " +
                                  QIVUtilities::LimitTo100Chars(parameter));
    return;
  }
  EventParams p = QIVRemoteConfig::StandardEventParams();
  if (s.size() >= 4) p.Set(s[2], QIVUtilities::LimitTo100Chars(s[3]));
  QIVAnalytics::Shared().SendFirebaseEvent(s[0], p);
  // Added after the Firebase send, so only the AF event carries the server parameter; the order of
  // these lines matters.
  p.Set("cServerParam", s[1]);
  QIVAnalytics::Shared().SendAFEvent(s[0], p);
}

void QIVNativeBridge::QIVAppLovinCustomAdGoToStoreListing(const std::string& parameter) {
  LogCall("QIVAppLovinCustomAdGoToStoreListing", parameter);
  QIVUtilities::GoToAppStoreListing();
}

void QIVNativeBridge::QIVAppLovinCustomAdGoToURL(const std::string& parameter) {
  LogCall("QIVAppLovinCustomAdGoToURL", parameter);
  // rfind from position 0 can match only at the start, which makes this a prefix test; it is
  // case-sensitive.
  if (parameter.rfind("http://", 0) != 0 && parameter.rfind("https://", 0) != 0) {
    engine::Log::Warning(TAG, "a custom ad asked to open an address that is not http or https; refused");
    return;
  }
  QIVUtilities::GoToUrl(parameter);
}

void QIVNativeBridge::QIVUniquesNativeToEngineMsg(const std::string& parameter) {
  LogCall("QIVUniquesNativeToEngineMsg", parameter);
  // Without a hooks object the message is dropped, though ReceiveMessage still returns true.
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->AppSpecificNativeToEngineMsg(parameter);
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVNativeBridge", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVNativeBridge::Reset};
}  // namespace
