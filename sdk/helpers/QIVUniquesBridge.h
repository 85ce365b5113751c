#pragma once
// The one object through which the SDK asks the game for everything game-specific: switches, ad
// placements, extra analytics parameters, the test tag, keywords, privacy switches for partner
// SDKs, and the rule that gates ads until the player is engaged. The game's implementation is a
// component on a child of the lifecycle object, registered once at start-up; until then the SDK
// runs on the defaults here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "sdk/helpers/EventParams.h"

namespace QIV::Helpers {

class QIVUniquesBridge : public engine::Component {
 public:
  virtual bool SUPPORTS_REMOTE_CONTROL() const { return false; }
  virtual bool USE_APS() const { return false; }

  virtual void FinishInit() {}
  virtual void HandleStartOfSession() {}
  virtual void HandleOnApplicationFocusTrue() {}
  virtual void HandleOnApplicationFocusFalse() {}
  virtual void FirstSeshSDKsInitialized() {}
  virtual void InitUniqueNonAdSDKs() {}
  virtual void InitUniqueAdSDKs() {}
  virtual void InitRemoteControl() {}
  virtual void RemoteControlFetchedAndActivated() {}
  virtual void InitializeAppHelpers() {}
  virtual void EnableDoNotSell() {}
  virtual void DisableDoNotSell() {}
  // A confirmed deletion request; the maker's side does the deleting.
  virtual void HandleDeleteDataRequest() {}
  // Whether US players outside the Pacific time zone must accept the terms too.
  virtual bool SHOW_USA_TC_OUTSIDE_OF_CALI() const { return false; }

  // Extra parameters of every analytics event (replacing common ones of the same name).
  virtual EventParams UniqueAnalyticsEventParams() { return {}; }
  // Extra user properties sent with every attribution event.
  virtual EventParams UniqueAFUserProperties() { return {}; }
  // A free-form message from the app's native code.
  virtual void AppSpecificNativeToEngineMsg(const std::string& msg) {}
  // Builds the test tag from the groups; true only when the tag changed.
  virtual bool SetQIVTestTag() { return false; }
  virtual bool AdGateSatisfied() { return false; }
  virtual std::vector<std::string> GetUniqueKeywords() { return {}; }
  // For the developer property dump: the hooks' own record as JSON, and lines about the app's
  // helpers.
  virtual std::string GetPersistentDataJson() const { return "{}"; }
  virtual std::vector<std::string> LogAppHelpers() const { return {}; }

  // Ad analytics: whether revenue and ad-state events are sent at all, the sampled share (percent)
  // of installs that send the non-impression and ad-state events, and their extra parameters.
  virtual bool SEND_ADALYTICS2() const { return false; }
  virtual bool SEND_AD_STATE_ANALYTICS() const { return false; }
  virtual int32_t ADALYTICS2_SAMPLE_PCNT() const { return 0; }
  virtual int32_t AD_STATE_SAMPLE_PCNT() const { return 0; }
  // Also the extra parameters of remote-configuration and custom-ad events.
  virtual EventParams UniqueAdalytics2EventParams() { return {}; }
  virtual EventParams UniqueAdStateAnalyticsEventParams() { return {}; }

  static QIVUniquesBridge* Shared() { return _shared; }
  // Registers the game's hooks and runs their FinishInit; a second registration is refused with
  // a warning.
  static void Init(QIVUniquesBridge* uniques);
  static void Reset() { _shared = nullptr; }

 private:
  static inline QIVUniquesBridge* _shared = nullptr;
};

}  // namespace QIV::Helpers
