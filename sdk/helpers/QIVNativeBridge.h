#pragma once
// The scene object the app's native code addresses by name ("QIVNativeBridge") and method, each
// call carrying one text whose parts are split on "<||>": keyword checks of custom ads (answered
// to the native helper), their analytics events, opening the store listing or a web address, and a
// free-form message for the app hooks.
//
// Outside text is checked: a keyword check without a separator or past 64 KiB answers false, an
// event with fewer than two parts (or no name) is dropped with a warning, and only http and https
// addresses are opened (through the engine's safe opener).
#include <string>

#include "engine/Component.h"
#include "engine/MessageReceiver.h"

namespace QIV::Helpers {

class QIVNativeBridge : public engine::Component, public engine::MessageReceiver {
 public:
  static constexpr const char* OBJECT_NAME = "QIVNativeBridge";
  static constexpr const char* SEPARATOR = "<||>";
  static constexpr size_t MAX_PARAMETER = 64 * 1024;

  static QIVNativeBridge* Shared() { return _shared; }
  static void Reset() { _shared = nullptr; }

  void Init();
  void QIVAppLovinCustomAdCheckKeywords(const std::string& parameter);
  void QIVAppLovinCustomAdSendAnlEvent(const std::string& parameter);
  void QIVAppLovinCustomAdGoToStoreListing(const std::string& parameter);
  void QIVAppLovinCustomAdGoToURL(const std::string& parameter);
  void QIVUniquesNativeToEngineMsg(const std::string& parameter);

  bool ReceiveMessage(const std::string& method, const std::string& parameter) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline QIVNativeBridge* _shared = nullptr;
};

}  // namespace QIV::Helpers
