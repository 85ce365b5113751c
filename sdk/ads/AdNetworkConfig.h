#pragma once
// How the simulated ad network behaves, read from a JSON file (--ad-network FILE; the shipped
// assets/ad-network.json by default). Every member is optional; a member of the wrong kind or
// out of range is logged (file and JSON pointer) and keeps its default, so a typo costs one
// behaviour, never the whole network. Only text that is not a JSON object at all, or is over the
// size or nesting limits, is refused.
//
//   seed                   the network's own random seed (never the game's Random)
//   tablet                 true / false; absent: the device's answer
//   init                   {latencyMs: [min, max], fails: bool, failMessage}
//   headlessAutoCloseAfterS  a full-screen ad closes itself after this long in a headless run
//   networks               [{name, placement, weight, formats: ["interstitial", ...],
//                            revenue: 0.01 | "NaN" | "Infinity" | [min, max] | {sequence: [...]},
//                            precision}]
//   interstitial, rewarded, banner   defaults per format (Placement below)
//   placements             {ad-unit id or configuration key: Placement overrides}
//   headerBidding          {initLatencyMs, winnerNetwork, defaults: Bidding, slots: {slot id or key: Bidding}}
//
// Placement: fillRate, errorRate, loadLatencyMs, noFill {code, message}, error {code, message},
// expireAfterS, displayFailRate, displayFailMessage, skipDelayS, durationS, autoCloseAfterS,
// autoClickAfterS, reward ("before_close" | "after_close" | "never"), rewardAfterCloseMs,
// rewardLabel, rewardAmount, refreshS, expandOnClick, expandedForS, networks [names],
// script [step...], loopScript. A step is "fill", "fill:NETWORK", "nofill", "fail:CODE", or
// {outcome, network, revenue, code, message, displayFails, reward}.
//
// Bidding: bidRate, errorRate, noAnswerRate, latencyMs, price [min, max], errorCode, errorMessage.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdError.h"

namespace QIV::Services {

struct AdNetworkConfig {
  static constexpr size_t MAX_BYTES = 1u << 20;
  static constexpr size_t MAX_DEPTH = 12;
  static constexpr size_t MAX_ITEMS = 1000;  // networks, placements, slots, script steps

  enum class Format { Interstitial, Rewarded, Banner };
  enum class RewardTiming { BeforeClose, AfterClose, Never };

  struct MsRange {
    int64_t min = 0, max = 0;
  };
  // A fixed value, a uniform range [values[0], values[1]], or a sequence that repeats.
  struct Revenue {
    enum class Kind { Fixed, Range, Sequence };
    Kind kind = Kind::Fixed;
    std::vector<double> values{0.0};
  };
  struct Network {
    std::string name;
    std::string placement;
    int32_t weight = 1;
    std::vector<Format> formats;  // empty: every format
    Revenue revenue;
    std::string precision = "exact";
  };
  struct Step {
    enum class Kind { Fill, NoFill, Error };
    Kind kind = Kind::Fill;
    std::string network;  // empty: drawn by weight
    std::optional<double> revenue;
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
    bool displayFails = false;
    std::optional<RewardTiming> reward;
  };
  struct Placement {
    double fillRate = 1;
    double errorRate = 0;
    MsRange loadLatencyMs{300, 1200};
    AdErrorCode noFillCode = AdErrorCode::NoFill;
    std::string noFillMessage = "No fill";
    AdErrorCode errorCode = AdErrorCode::NetworkTimeout;
    std::string errorMessage = "The network did not answer in time";
    double expireAfterS = 14400;
    double displayFailRate = 0;
    std::string displayFailMessage = "The ad failed to display";
    double skipDelayS = 5;
    double durationS = 15;
    std::optional<double> autoCloseAfterS;
    std::optional<double> autoClickAfterS;
    RewardTiming reward = RewardTiming::BeforeClose;
    int64_t rewardAfterCloseMs = 5;
    std::string rewardLabel = "reward";
    int32_t rewardAmount = 1;
    double refreshS = 30;
    bool expandOnClick = true;
    double expandedForS = 2;
    std::vector<std::string> networks;  // allowed names; empty: every network of the format
    std::vector<Step> script;
    bool loopScript = false;
  };
  struct Bidding {
    double bidRate = 0.6;
    double errorRate = 0.2;
    double noAnswerRate = 0;
    MsRange latencyMs{100, 500};
    double priceMin = 0.005, priceMax = 0.05;
    int32_t errorCode = 2;
    std::string errorMessage = "No bid";
  };
  // A placement entry laid over each format's defaults (the id alone does not tell the format).
  struct PlacementByFormat {
    Placement interstitial, rewarded, banner;
    const Placement& For(Format f) const {
      return f == Format::Interstitial ? interstitial : f == Format::Rewarded ? rewarded : banner;
    }
  };

  uint64_t seed = 1;
  std::optional<bool> tablet;
  MsRange initLatencyMs{300, 800};
  bool initFails = false;
  std::string initFailMessage = "The mediation service could not start";
  std::optional<double> headlessAutoCloseAfterS = 6;
  std::vector<Network> networks;
  Placement interstitial, rewarded, banner;
  std::map<std::string, PlacementByFormat> placements;
  MsRange bidderInitLatencyMs{0, 0};
  std::string winnerNetwork = "amazon_marketplace";
  Bidding bidding;
  std::map<std::string, Bidding> slots;

  const Placement& Defaults(Format f) const {
    return f == Format::Interstitial ? interstitial : f == Format::Rewarded ? rewarded : banner;
  }

  // Every problem is logged with `source` (the file name) and the member's JSON pointer. Empty
  // (with `error` set) only for text over the limits, not JSON, or not an object.
  static std::optional<AdNetworkConfig> Parse(std::string_view text, const std::string& source, std::string& error);
  // Reads and parses a file; a missing or unreadable file is an error too.
  static std::optional<AdNetworkConfig> Load(const std::string& path, std::string& error);
  // A network that starts and never fills anything.
  static AdNetworkConfig NoFill();
  static const char* FormatName(Format f);  // "interstitial", "rewarded", "banner"
};

}  // namespace QIV::Services
