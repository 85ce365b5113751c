#pragma once
// Our own local ad-mediation service: fills, fails, shows and pays as its configuration
// (AdNetworkConfig) says, on the clock it is given, with its own seeded draws, and writes every
// operation to the event log. What it shows is read by the ad layer, which draws it and hands
// clicks back (UserClose, UserClick, UserClickBanner): a click is logged and opens nothing.
//
// Full-screen ads: a load draws its outcome (the placement's script first, then the error and
// fill rates), waits a drawn latency and holds the ad until it is shown or expires. A show takes
// the held ad; it is displayed 100 ms later with its revenue, and closes by the player (not before
// the skip delay) or by itself (autoCloseAfterS; in a headless run once the close is allowed and
// headlessAutoCloseAfterS passed). A rewarded ad grants its reward when its countdown ends (before
// close), some ms after the close (after close), or never; closed before the countdown ends, it
// grants nothing. A header bid handed over as a local extra takes part in the next load only: it
// wins when it offers more than the network drawn, and the ad then comes from winnerNetwork.
//
// Banners: created hidden; the first show starts the load; while shown with auto-refresh on, a
// new ad is loaded every refreshS (a failed refresh keeps the old one). One impression (revenue
// notice) per ad shown.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdMediationService.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/AdNetworkRandom.h"

namespace QIV::Services {

class SimulatedAdNetwork : public AdMediationService {
 public:
  using Format = AdNetworkConfig::Format;

  struct Environment {
    std::function<int64_t()> nowMs;                                // the clock latencies run on
    std::function<bool()> deviceIsTablet;                          // when the file does not say
    std::function<std::string(const std::string&)> adUnitOfKey;    // configuration key -> ad-unit id
    bool headless = false;
  };

  // A full-screen ad on screen.
  struct ShownAd {
    std::string adUnitId;
    Format format = Format::Interstitial;
    AdInfo info;
    int64_t shownAtMs = 0;
    double skipDelayS = 0, durationS = 0;
    bool rewardGranted = false;
    bool rewards = false;  // a rewarded ad that will grant its reward (some never do)
  };
  struct BannerView {
    std::string adUnitId;
    bool hasAd = false;
    AdInfo info;
    BannerPreset preset = BannerPreset::BottomCenter;
    bool custom = false;
    float x = 0, y = 0;
    engine::Color background = engine::Color::Clear();
    bool expanded = false;
  };

  SimulatedAdNetwork(AdNetworkConfig config, Environment env);
  ~SimulatedAdNetwork() override;

  void InitializeSdk(const std::string& sdkKey) override;
  bool IsInitialized() const override { return _initialized; }
  void SetHasUserConsent(bool consent) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;
  void SetUserId(const std::string& userId) override;
  void SetTargetingKeywords(const std::vector<std::string>& keywords) override;
  void SetExtraParameter(const std::string& key, const std::string& value) override;
  void ShowMediationDebugger() override;
  std::vector<std::string> DebuggerLines() const override;

  void LoadInterstitial(const std::string& adUnitId) override { Load(Format::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override { return Ready(Format::Interstitial, adUnitId); }
  void ShowInterstitial(const std::string& adUnitId) override { Show(Format::Interstitial, adUnitId); }
  void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                          const AdLocalExtra& value) override;
  void LoadRewardedAd(const std::string& adUnitId) override { Load(Format::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const override { return Ready(Format::Rewarded, adUnitId); }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(Format::Rewarded, adUnitId); }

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
  bool IsTablet() const override;
  // Mobile ad SDKs pause banner auto-refresh while the app is in the background: no refresh loads
  // (or pays) without focus, and the refresh timer starts afresh on return.
  void SetAppInForeground(bool foreground);

  void Pump() override;
  int64_t MillisUntilNextNotice() const override;

  // What the ad layer draws.
  const ShownAd* Showing() const { return _showing ? &*_showing : nullptr; }
  // Shown banners (hidden ones draw nothing).
  std::vector<BannerView> VisibleBanners() const;
  int64_t NowMs() const { return _env.nowMs ? _env.nowMs() : 0; }
  // The player's hands on the ads. False when refused (before the skip delay, nothing shown).
  bool UserClose();
  void UserClick();
  void UserClickBanner(const std::string& adUnitId);

  const AdNetworkConfig& Config() const { return _config; }

 private:
  struct HeldAd {
    AdInfo info;
    int64_t loadedAtMs = 0;
    bool displayFails = false;
    AdNetworkConfig::RewardTiming reward = AdNetworkConfig::RewardTiming::BeforeClose;
    uint64_t token = 0;
  };
  struct Unit {
    std::optional<HeldAd> held;
    bool loading = false;
    uint64_t generation = 0;  // bumped when pending work for the unit must be dropped
    std::optional<HeaderBid> bid;
    size_t scriptPos = 0;
  };
  struct Banner {
    bool exists = false;
    BannerView view;
    bool visible = false;
    bool autoRefresh = false;
    bool paid = false;  // the impression of the current ad was reported
    uint64_t refreshToken = 0;
    Unit unit;
  };
  struct Outcome {
    AdNetworkConfig::Step::Kind kind = AdNetworkConfig::Step::Kind::Fill;
    AdError error;
    HeldAd ad;
  };

  using Key = std::pair<int64_t, uint64_t>;  // due time, then submission order
  void At(int64_t dueMs, std::function<void()> run);
  void After(int64_t delayMs, std::function<void()> run) { At(NowMs() + delayMs, std::move(run)); }

  const AdNetworkConfig::Placement& PlacementFor(Format format, const std::string& adUnitId) const;
  Outcome Decide(Format format, const std::string& adUnitId, Unit& unit);
  AdInfo MakeInfo(Format format, const std::string& adUnitId, const AdNetworkConfig::Network& network, double revenue);
  double DrawRevenue(size_t networkIndex);
  void Load(Format format, const std::string& adUnitId);
  bool Ready(Format format, const std::string& adUnitId) const;
  void Show(Format format, const std::string& adUnitId);
  void Close(const char* by);
  void GrantReward(uint64_t showToken);
  void StartBannerLoad(const std::string& adUnitId, bool refresh);
  void BannerImpression(const std::string& adUnitId);
  void ScheduleBannerRefresh(const std::string& adUnitId);
  // A setting the network already has changes nothing there, so it is logged only when its value
  // changes; a banner's settings start again with each banner made.
  bool SettingUnchanged(std::string setting, const std::string& value);
  void ForgetBannerSettings(const std::string& adUnitId);
  std::map<std::string, Unit>& Units(Format format) {
    return format == Format::Interstitial ? _interstitials : _rewarded;
  }
  const std::map<std::string, Unit>& Units(Format format) const {
    return format == Format::Interstitial ? _interstitials : _rewarded;
  }
  FullScreenEvents& EventsOf(Format format) {
    return format == Format::Interstitial ? static_cast<FullScreenEvents&>(interstitialEvents) : rewardedEvents;
  }

  AdNetworkConfig _config;
  Environment _env;
  AdNetworkRandom _random;
  bool _initialized = false, _initStarted = false;
  bool _foreground = true;
  std::map<std::string, Unit> _interstitials, _rewarded;
  std::map<std::string, Banner> _banners;
  std::map<std::string, std::string> _settings;  // the last value logged of each setting
  std::optional<ShownAd> _showing;
  uint64_t _showToken = 0;
  // How the ad on screen rewards (rewarded ads only).
  AdNetworkConfig::RewardTiming _showingReward = AdNetworkConfig::RewardTiming::Never;
  int64_t _showingRewardAfterCloseMs = 0;
  std::string _showingRewardLabel;
  int32_t _showingRewardAmount = 0;
  std::map<Key, std::function<void()>> _pending;
  uint64_t _sequence = 0, _tokens = 0, _creatives = 0;
  std::map<size_t, size_t> _sequencePos;  // per network: the next value of its revenue sequence
  mutable std::map<std::string, const AdNetworkConfig::PlacementByFormat*> _placementOf;
};

}  // namespace QIV::Services
