#pragma once
// Ad services a test drives by hand: every call is recorded as one line ("LoadInterstitial id"),
// readiness is what the test sets, and notices are raised only when the test raises them through
// the public delegates. Header bids wait until the test answers them.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/ads/AdMediationService.h"
#include "sdk/ads/HeaderBiddingService.h"

namespace tilestack::testing {

class FakeAdMediation : public QIV::Services::AdMediationService {
 public:
  std::vector<std::string> calls;
  // One set serves interstitials and rewarded ads alike, so an id put here reads as ready for both
  // kinds.
  std::set<std::string> ready;  // ad units whose ad is loaded
  // InitializeSdk leaves this false, so a test can look at the time between asking for the start
  // and FinishInit.
  bool initialized = false;
  bool tablet = false;

  void InitializeSdk(const std::string&) override { calls.push_back("InitializeSdk"); }
  bool IsInitialized() const override { return initialized; }
  void SetHasUserConsent(bool c) override { calls.push_back(std::string("SetHasUserConsent ") + (c ? "1" : "0")); }
  void SetDoNotSell(bool d) override { calls.push_back(std::string("SetDoNotSell ") + (d ? "1" : "0")); }
  void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override {
    std::string list;
    for (const std::string& o : options) list += (list.empty() ? "" : ",") + o;
    calls.push_back("SetDataProcessingOptions [" + list + "] " + std::to_string(country) + " " + std::to_string(state));
  }
  void SetUserId(const std::string& id) override { calls.push_back("SetUserId " + id); }
  void SetTargetingKeywords(const std::vector<std::string>& k) override {
    calls.push_back("SetTargetingKeywords " + std::to_string(k.size()));
  }
  void SetExtraParameter(const std::string& k, const std::string& v) override {
    calls.push_back("SetExtraParameter " + k + "=" + v);
  }
  void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }
  void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial " + id); }
  bool IsInterstitialReady(const std::string& id) const override { return ready.count(id) > 0; }
  void ShowInterstitial(const std::string& id) override { calls.push_back("ShowInterstitial " + id); }
  void SetInterstitialLocalExtraParameter(const std::string& id, const std::string& k,
                                          const QIV::Services::AdLocalExtra&) override {
    calls.push_back("SetInterstitialLocalExtraParameter " + id + " " + k);
  }
  void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd " + id); }
  bool IsRewardedAdReady(const std::string& id) const override { return ready.count(id) > 0; }
  void ShowRewardedAd(const std::string& id) override { calls.push_back("ShowRewardedAd " + id); }
  void CreateBanner(const std::string& id, BannerPreset p) override {
    calls.push_back("CreateBanner " + id + (p == BannerPreset::TopCenter ? " top" : " bottom"));
  }
  void CreateBanner(const std::string& id, float x, float y) override {
    calls.push_back("CreateBanner " + id + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  void DestroyBanner(const std::string& id) override { calls.push_back("DestroyBanner " + id); }
  void SetBannerBackgroundColor(const std::string& id, const engine::Color&) override {
    calls.push_back("SetBannerBackgroundColor " + id);
  }
  void UpdateBannerPosition(const std::string& id, BannerPreset p) override {
    calls.push_back("UpdateBannerPosition " + id + (p == BannerPreset::TopCenter ? " top" : " bottom"));
  }
  void UpdateBannerPosition(const std::string& id, float x, float y) override {
    calls.push_back("UpdateBannerPosition " + id + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  void SetBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
    calls.push_back("SetBannerExtraParameter " + id + " " + k + "=" + v);
  }
  void SetBannerLocalExtraParameter(const std::string& id, const std::string& k,
                                    const QIV::Services::AdLocalExtra&) override {
    calls.push_back("SetBannerLocalExtraParameter " + id + " " + k);
  }
  void ShowBanner(const std::string& id) override { calls.push_back("ShowBanner " + id); }
  void HideBanner(const std::string& id) override { calls.push_back("HideBanner " + id); }
  void StartBannerAutoRefresh(const std::string& id) override { calls.push_back("StartBannerAutoRefresh " + id); }
  void StopBannerAutoRefresh(const std::string& id) override { calls.push_back("StopBannerAutoRefresh " + id); }
  bool IsTablet() const override { return tablet; }

  // Reports the start as the real service does, from the test.
  void FinishInit() {
    // Set before the raise, so a listener that asks IsInitialized during the notice gets true.
    initialized = true;
    // The notice carries the value tablet has now; a test for a tablet sets it before calling
    // FinishInit.
    onSdkInitialized.Raise(SdkConfiguration{tablet, "US"});
  }
};

class FakeHeaderBidding : public QIV::Services::HeaderBiddingService {
 public:
  // Shared ownership keeps each request alive here for the test to answer, even if the code that
  // asked lets go of it.
  std::vector<std::shared_ptr<QIV::Services::HeaderBidRequest>> started;  // in start order

  void Initialize(const std::string& appKey) override {
    _initialized = true;
    calls.push_back("Initialize " + appKey);
  }
  bool IsInitialized() const override { return _initialized; }
  void SetAdNetworkInfo(const std::string& network) override { calls.push_back("SetAdNetworkInfo " + network); }
  void EnableLogging(bool on) override { calls.push_back(std::string("EnableLogging ") + (on ? "1" : "0")); }
  void EnableTesting(bool on) override { calls.push_back(std::string("EnableTesting ") + (on ? "1" : "0")); }
  std::vector<std::string> calls;

 protected:
  void Start(std::shared_ptr<QIV::Services::HeaderBidRequest> request) override { started.push_back(std::move(request)); }

 private:
  bool _initialized = false;
};

}  // namespace tilestack::testing
