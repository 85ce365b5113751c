#include "sdk/ads/ScriptedMediationService.h"


namespace QIV::Services {
namespace {
AdError Error(AdErrorCode code, const char* message) {
  AdError e;
  e.code = code;
  e.message = message;
  return e;
}
}  // namespace

bool ScriptedMediationService::Parse(const std::string& text, Script& out) {
  if (text == "reward") out = Script::RewardThenDismiss;
  else if (text == "dismiss") out = Script::DismissOnly;
  else if (text == "fail") out = Script::FailToShow;
  else if (text == "silent") out = Script::NeverAnswer;
  else if (text == "refuse") out = Script::NotStarting;
  else return false;
  return true;
}

AdInfo ScriptedMediationService::Info(const std::string& id, const char* format) const {
  AdInfo info = adInfo;
  info.adUnitIdentifier = id;
  info.adFormat = format;
  return info;
}

void ScriptedMediationService::SetReady(const std::string& adUnitId, bool ready) {
  if (ready) {
    _ready[adUnitId] = true;
  } else {
    // Readiness is tested by whether the key exists, so not ready means erasing the entry; storing
    // false would still count as ready.
    _ready.erase(adUnitId);
  }
}

void ScriptedMediationService::InitializeSdk(const std::string&) {
  Call("InitializeSdk");
  _due.push_back([this] {
    // Set before the notice, so a listener that asks IsInitialized() gets true. The tablet flag is
    // read at this Pump, not at the call.
    _initialized = true;
    onSdkInitialized.Raise(SdkConfiguration{tablet, ""});
  });
}

void ScriptedMediationService::SetHasUserConsent(bool consent) { Call(std::string("SetHasUserConsent ") + (consent ? "1" : "0")); }
void ScriptedMediationService::SetDoNotSell(bool doNotSell) { Call(std::string("SetDoNotSell ") + (doNotSell ? "1" : "0")); }
void ScriptedMediationService::SetDataProcessingOptions(const std::vector<std::string>& options, int country,
                                                        int state) {
  std::string list;
  for (const std::string& o : options) list += (list.empty() ? "" : ",") + o;
  Call("SetDataProcessingOptions [" + list + "] " + std::to_string(country) + " " + std::to_string(state));
}

void ScriptedMediationService::SetTargetingKeywords(const std::vector<std::string>& keywords) {
  Call("SetTargetingKeywords " + std::to_string(keywords.size()));
}

// The unit becomes ready in the Pump that raises the loaded notice, not during this call, and
// ready is set first so that a listener may show the ad straight away. Fill::Manual queues
// nothing: the test uses SetReady() or raises the notice itself.
void ScriptedMediationService::LoadInterstitial(const std::string& id) {
  Call("LoadInterstitial " + id);
  if (_fill == Fill::Manual) return;
  _due.push_back([this, id] {
    if (_fill == Fill::Always) {
      _ready[id] = true;
      interstitialEvents.onAdLoaded.Raise(id, Info(id, "INTER"));
    } else {
      interstitialEvents.onAdLoadFailed.Raise(id, Error(AdErrorCode::NoFill, "No fill for this ad unit"));
    }
  });
}

void ScriptedMediationService::LoadRewardedAd(const std::string& id) {
  Call("LoadRewardedAd " + id);
  if (_fill == Fill::Manual) return;
  _due.push_back([this, id] {
    if (_fill == Fill::Always) {
      _ready[id] = true;
      rewardedEvents.onAdLoaded.Raise(id, Info(id, "REWARDED"));
    } else {
      rewardedEvents.onAdLoadFailed.Raise(id, Error(AdErrorCode::NoFill, "No fill for this ad unit"));
    }
  });
}

void ScriptedMediationService::ShowInterstitial(const std::string& id) { Show(id, false); }
void ScriptedMediationService::ShowRewardedAd(const std::string& id) { Show(id, true); }

// Plays the script for one loaded ad. A rewarded ad under RewardThenDismiss takes four Pumps
// (displayed, revenue, reward, hidden); an interstitial takes three, as the reward step is left
// out. A unit that is not ready gets a recorded call but no count in Shows() and no notice.
void ScriptedMediationService::Show(const std::string& id, bool isRewarded) {
  Call(std::string(isRewarded ? "ShowRewardedAd " : "ShowInterstitial ") + id);
  if (!_ready.count(id)) return;
  // One load allows one show, whatever the script then does, so the next show needs another load
  // or SetReady().
  _ready.erase(id);
  ++_shows;
  FullScreenEvents& ev = isRewarded ? static_cast<FullScreenEvents&>(rewardedEvents) : interstitialEvents;
  // Copied now, so later changes to adInfo do not reach this show; the reward is read when its own
  // Pump comes.
  const AdInfo info = Info(id, isRewarded ? "REWARDED" : "INTER");
  switch (_script) {
    case Script::RewardThenDismiss:
    case Script::DismissOnly:
      _due.push_back([&ev, id, info] { ev.onAdDisplayed.Raise(id, info); });
      _due.push_back([&ev, id, info] { ev.onAdRevenuePaid.Raise(id, info); });
      if (isRewarded && _script == Script::RewardThenDismiss) {
        _due.push_back([this, id, info] { rewardedEvents.onAdReceivedReward.Raise(id, reward, info); });
      }
      _due.push_back([&ev, id, info] { ev.onAdHidden.Raise(id, info); });
      break;
    case Script::FailToShow:
      _due.push_back([&ev, id, info] { ev.onAdDisplayFailed.Raise(id, Error(AdErrorCode::AdDisplayFailed, "The ad could not be shown"), info); });
      break;
    case Script::NeverAnswer:
    case Script::NotStarting:
      break;
  }
}

void ScriptedMediationService::SetInterstitialLocalExtraParameter(const std::string& id, const std::string& key,
                                                                  const AdLocalExtra&) {
  Call("SetInterstitialLocalExtraParameter " + id + " " + key);
}

void ScriptedMediationService::CreateBanner(const std::string& id, BannerPreset position) {
  Call("CreateBanner " + id + (position == BannerPreset::TopCenter ? " top" : " bottom"));
}

void ScriptedMediationService::CreateBanner(const std::string& id, float x, float y) {
  Call("CreateBanner " + id + " " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
}

void ScriptedMediationService::DestroyBanner(const std::string& id) { Call("DestroyBanner " + id); }

void ScriptedMediationService::SetBannerBackgroundColor(const std::string& id, const engine::Color& c) {
  Call("SetBannerBackgroundColor " + id + (c.a == 0 ? " clear" : " opaque"));
}

void ScriptedMediationService::UpdateBannerPosition(const std::string& id, BannerPreset position) {
  Call("UpdateBannerPosition " + id + (position == BannerPreset::TopCenter ? " top" : " bottom"));
}

void ScriptedMediationService::UpdateBannerPosition(const std::string& id, float x, float y) {
  Call("UpdateBannerPosition " + id + " " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
}

void ScriptedMediationService::SetExtraParameter(const std::string& key, const std::string& value) {
  Call("SetExtraParameter " + key + "=" + value);
}

void ScriptedMediationService::SetBannerExtraParameter(const std::string& id, const std::string& key,
                                                       const std::string& value) {
  Call("SetBannerExtraParameter " + id + " " + key + "=" + value);
}

void ScriptedMediationService::SetBannerLocalExtraParameter(const std::string& id, const std::string& key,
                                                            const AdLocalExtra&) {
  Call("SetBannerLocalExtraParameter " + id + " " + key);
}

// A banner answers to ShowBanner() instead of a load call, and each call queues another answer, as
// no banner state is kept.
void ScriptedMediationService::ShowBanner(const std::string& id) {
  Call("ShowBanner " + id);
  if (_fill == Fill::Manual) return;
  _due.push_back([this, id] {
    if (_fill == Fill::Always) {
      bannerEvents.onAdLoaded.Raise(id, Info(id, "BANNER"));
    } else {
      bannerEvents.onAdLoadFailed.Raise(id, Error(AdErrorCode::NoFill, "No fill for this ad unit"));
    }
  });
}

void ScriptedMediationService::HideBanner(const std::string& id) { Call("HideBanner " + id); }
void ScriptedMediationService::StartBannerAutoRefresh(const std::string& id) { Call("StartBannerAutoRefresh " + id); }
void ScriptedMediationService::StopBannerAutoRefresh(const std::string& id) { Call("StopBannerAutoRefresh " + id); }

void ScriptedMediationService::Pump() {
  if (_due.empty()) return;
  // Taken out of the queue before it runs, because a listener may call back in and append more;
  // what it adds waits for a later Pump.
  std::function<void()> next = std::move(_due.front());
  _due.pop_front();
  next();
}

}  // namespace QIV::Services
