#pragma once
// A mediation service that plays a fixed script, for `--ads` runs and tests: it reports itself
// initialised on the first Pump after InitializeSdk, every full-screen load fills (or, with the "none" fill, fails) on the next
// Pump, and a show plays out over the following Pumps as the script says. Banners load on the
// next Pump after ShowBanner. Every call is kept, in order, as one line in Calls(); tests may also
// raise any notice themselves through the public events.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/ads/AdMediationService.h"

namespace QIV::Services {

class ScriptedMediationService final : public AdMediationService {
 public:
  enum class Script {
    RewardThenDismiss,  // displayed, revenue, rewarded (rewarded ads only), hidden
    DismissOnly,        // displayed, revenue, hidden without a reward
    FailToShow,         // a display-failed notice
    NeverAnswer,        // the show is taken and nothing is ever heard
    NotStarting,        // no ad ever fills, so no show starts
  };
  enum class Fill { Always, Never, Manual };

  explicit ScriptedMediationService(Script script = Script::RewardThenDismiss, Fill fill = Fill::Always)
      : _script(script), _fill(script == Script::NotStarting ? Fill::Never : fill) {}
  // "reward", "dismiss", "fail", "silent" or "refuse"; false for anything else.
  static bool Parse(const std::string& text, Script& out);

  void InitializeSdk(const std::string& sdkKey) override;
  bool IsInitialized() const override { return _initialized; }
  void SetHasUserConsent(bool consent) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;
  void SetUserId(const std::string& userId) override { Call("SetUserId " + userId); }
  void SetTargetingKeywords(const std::vector<std::string>& keywords) override;
  void SetExtraParameter(const std::string& key, const std::string& value) override;
  void ShowMediationDebugger() override { Call("ShowMediationDebugger"); }
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override { return _ready.count(adUnitId) > 0; }
  void ShowInterstitial(const std::string& adUnitId) override;
  void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                          const AdLocalExtra& value) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override { return _ready.count(adUnitId) > 0; }
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPreset position) override;
  void CreateBanner(const std::string& adUnitId, float x, float y) override;
  void DestroyBanner(const std::string& adUnitId) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, const engine::Color& color) override;
  void UpdateBannerPosition(const std::string& adUnitId, BannerPreset position) override;
  void UpdateBannerPosition(const std::string& adUnitId, float x, float y) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
  void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                    const AdLocalExtra& value) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void StartBannerAutoRefresh(const std::string& adUnitId) override;
  void StopBannerAutoRefresh(const std::string& adUnitId) override;
  bool IsTablet() const override { return tablet; }
  void Pump() override;

  // What the ads that fill look like.
  AdInfo adInfo = [] {
    AdInfo info;
    info.networkName = "AppLovin";
    info.networkPlacement = "scripted-placement";
    info.revenue = 0.01;
    info.revenuePrecision = "exact";
    return info;
  }();
  AdReward reward{"coins", 1};
  bool tablet = false;

  const std::vector<std::string>& Calls() const { return _calls; }
  void ClearCalls() { _calls.clear(); }
  int Shows() const { return _shows; }
  // Marks a unit loaded (ready) without a notice, as Fill::Manual tests need before a show.
  void SetReady(const std::string& adUnitId, bool ready);

 private:
  void Call(std::string line) { _calls.push_back(std::move(line)); }
  AdInfo Info(const std::string& id, const char* format) const;
  void Show(const std::string& adUnitId, bool rewarded);
  Script _script;
  Fill _fill;
  std::vector<std::string> _calls;
  std::map<std::string, bool> _ready;  // loaded units
  bool _initialized = false;
  std::deque<std::function<void()>> _due;  // notices for the coming Pumps, one a Pump
  int _shows = 0;
};

}  // namespace QIV::Services
