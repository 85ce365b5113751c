#include "sdk/ads/SimulatedAdNetwork.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "sdk/ads/AdNetworkLog.h"

namespace QIV::Services {
namespace {
using Params = AdNetworkLog::Params;
using Step = AdNetworkConfig::Step;
using RewardTiming = AdNetworkConfig::RewardTiming;
constexpr const char* TAG = "AdNetwork";
constexpr int64_t DISPLAY_MS = 100;  // from a show to its displayed (or display-failed) notice
// Bounds one Pump(), so that listeners or zero-delay timers that keep queueing work cannot hold
// the frame forever; the rest waits for the next turn.
constexpr size_t MAX_NOTICES_PER_PUMP = 10000;

int64_t Ms(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000.0)); }

const char* FormatLabel(AdNetworkConfig::Format f) {
  switch (f) {
    case AdNetworkConfig::Format::Interstitial: return "INTER";
    case AdNetworkConfig::Format::Rewarded: return "REWARDED";
    case AdNetworkConfig::Format::Banner: return "BANNER";
  }
  return "INTER";
}

Params Of(const std::string& id, AdNetworkConfig::Format f) {
  return {{"adUnitId", id}, {"format", std::string(AdNetworkConfig::FormatName(f))}};
}

Params WithAd(Params p, const AdInfo& info) {
  p.emplace_back("network", info.networkName);
  p.emplace_back("networkPlacement", info.networkPlacement);
  p.emplace_back("revenue", AdNetworkLog::RevenueText(info.revenue));
  return p;
}

Params WithError(Params p, const AdError& e) {
  p.emplace_back("code", std::string(AdErrorCodeName(e.code)));
  p.emplace_back("message", e.message);
  return p;
}

AdError Error(AdErrorCode code, std::string message) {
  AdError e;
  e.code = code;
  e.message = std::move(message);
  return e;
}
}  // namespace

// The seed is read from _config, because config has been moved from by then; _config must
// therefore be declared ahead of _random.
SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkConfig config, Environment env)
    : _config(std::move(config)), _env(std::move(env)), _random(_config.seed) {
  AdNetworkLog::Write("network", "created",
                      {{"seed", static_cast<int64_t>(_config.seed)},
                       {"networks", static_cast<int64_t>(_config.networks.size())},
                       {"placements", static_cast<int64_t>(_config.placements.size())}});
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// The sequence number breaks ties: two notices due at the same millisecond run in the order they
// were queued, which the reward-before-hidden order in Close() relies on.
void SimulatedAdNetwork::At(int64_t dueMs, std::function<void()> run) {
  _pending.emplace(Key{dueMs, _sequence++}, std::move(run));
}

void SimulatedAdNetwork::Pump() {
  // Read once, so work that falls due while this turn runs waits for the next one.
  const int64_t now = NowMs();
  // Notices raised here may lead to calls that queue more: those due now run in this same turn.
  for (size_t n = 0; n < MAX_NOTICES_PER_PUMP && !_pending.empty(); ++n) {
    auto first = _pending.begin();
    if (first->first.first > now) break;
    // Moved out and erased before the call, since run() may queue more and its captures have to
    // outlive the map entry.
    std::function<void()> run = std::move(first->second);
    _pending.erase(first);
    run();
  }
}

int64_t SimulatedAdNetwork::MillisUntilNextNotice() const {
  if (_pending.empty()) return -1;
  return std::max<int64_t>(0, _pending.begin()->first.first - NowMs());
}

// --- start-up, privacy, targeting ---

void SimulatedAdNetwork::InitializeSdk(const std::string& sdkKey) {
  // The key is logged as given or not, never its text. A second call is logged and ignored, also
  // after a failed start: _initStarted is not reset, and a failure raises no notice, so the
  // network then stays uninitialised.
  AdNetworkLog::Write("call", "InitializeSdk", {{"sdkKeyGiven", !sdkKey.empty()}});
  if (_initStarted) return;
  _initStarted = true;
  const int64_t latency = _random.Between(_config.initLatencyMs.min, _config.initLatencyMs.max);
  After(latency, [this] {
    if (_config.initFails) {
      engine::Log::Error(TAG, "the mediation service did not start: " + _config.initFailMessage);
      AdNetworkLog::Write("network", "initFailed", {{"message", _config.initFailMessage}});
      return;
    }
    _initialized = true;
    SdkConfiguration sdk;
    sdk.isTablet = IsTablet();
    AdNetworkLog::Write("notice", "onSdkInitialized", {{"isTablet", sdk.isTablet}});
    onSdkInitialized.Raise(sdk);
  });
}

bool SimulatedAdNetwork::SettingUnchanged(std::string setting, const std::string& value) {
  auto [at, added] = _settings.try_emplace(std::move(setting), value);
  if (added) return false;
  if (at->second == value) return true;
  at->second = value;
  return false;
}

void SimulatedAdNetwork::ForgetBannerSettings(const std::string& adUnitId) {
  const std::string prefix = "banner\n" + adUnitId + '\n';
  for (auto it = _settings.lower_bound(prefix); it != _settings.end() && it->first.rfind(prefix, 0) == 0;) {
    it = _settings.erase(it);
  }
}

void SimulatedAdNetwork::SetHasUserConsent(bool consent) {
  if (SettingUnchanged("SetHasUserConsent", consent ? "1" : "0")) return;
  AdNetworkLog::Write("call", "SetHasUserConsent", {{"value", consent}});
}
void SimulatedAdNetwork::SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
  std::string list;
  for (const std::string& o : options) list += (list.empty() ? "" : ",") + o;
  if (SettingUnchanged("SetDataProcessingOptions", list + '\n' + std::to_string(country) + '\n' + std::to_string(state))) {
    return;
  }
  AdNetworkLog::Write("call", "SetDataProcessingOptions",
                      {{"options", list}, {"country", static_cast<int64_t>(country)}, {"state", static_cast<int64_t>(state)}});
}

void SimulatedAdNetwork::SetUserId(const std::string& userId) {
  if (SettingUnchanged("SetUserId", userId)) return;
  AdNetworkLog::Write("call", "SetUserId", {{"userId", userId}});
}

void SimulatedAdNetwork::SetDoNotSell(bool doNotSell) {
  if (SettingUnchanged("SetDoNotSell", doNotSell ? "1" : "0")) return;
  AdNetworkLog::Write("call", "SetDoNotSell", {{"value", doNotSell}});
}
void SimulatedAdNetwork::SetTargetingKeywords(const std::vector<std::string>& keywords) {
  std::string all;
  for (const std::string& k : keywords) all += (all.empty() ? "" : ",") + k;
  if (SettingUnchanged("SetTargetingKeywords", all)) return;
  AdNetworkLog::Write("call", "SetTargetingKeywords", {{"keywords", all}});
}
void SimulatedAdNetwork::SetExtraParameter(const std::string& key, const std::string& value) {
  if (SettingUnchanged("SetExtraParameter\n" + key, value)) return;
  AdNetworkLog::Write("call", "SetExtraParameter", {{"key", key}, {"value", value}});
}
void SimulatedAdNetwork::ShowMediationDebugger() { AdNetworkLog::Write("call", "ShowMediationDebugger"); }

std::vector<std::string> SimulatedAdNetwork::DebuggerLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("Simulated ad network: ") + (IsInitialized() ? "initialised" : "not initialised"));
  // Builds one line per unit, such as "INTER abc - loading, fill 75%" for a fill rate of 0.75. A
  // held ad is named before a load in progress, because a refreshing banner has both.
  const auto unitLine = [&](const char* format, const std::string& id, const Unit& unit, Format f) {
    const AdNetworkConfig::Placement& p = PlacementFor(f, id);
    char fill[48];
    std::snprintf(fill, sizeof fill, "fill %.0f%%", p.fillRate * 100);
    std::string state = unit.held ? "ready: " + unit.held->info.networkName : unit.loading ? "loading" : "empty";
    lines.push_back(std::string(format) + " " + id + " - " + state + ", " + fill);
  };
  for (const auto& [id, unit] : _interstitials) unitLine("INTER", id, unit, Format::Interstitial);
  for (const auto& [id, unit] : _rewarded) unitLine("REWARDED", id, unit, Format::Rewarded);
  for (const auto& [id, banner] : _banners) {
    if (banner.exists) unitLine(banner.visible ? "BANNER (shown)" : "BANNER", id, banner.unit, Format::Banner);
  }
  return lines;
}

bool SimulatedAdNetwork::IsTablet() const {
  if (_config.tablet) return *_config.tablet;
  return _env.deviceIsTablet ? _env.deviceIsTablet() : false;
}

// --- outcomes ---

const AdNetworkConfig::Placement& SimulatedAdNetwork::PlacementFor(Format format, const std::string& adUnitId) const {
  // Looks the placement up by ad-unit id, first as a configuration key itself, then through
  // _env.adUnitOfKey, which turns a key into its unit id. The answer is cached by id, a miss
  // included, so the scan over the placements runs once per id. The cache keeps pointers into
  // _config.placements, so that map must not lose entries afterwards.
  auto cached = _placementOf.find(adUnitId);
  if (cached == _placementOf.end()) {
    const AdNetworkConfig::PlacementByFormat* found = nullptr;
    if (auto direct = _config.placements.find(adUnitId); direct != _config.placements.end()) {
      found = &direct->second;
    } else if (_env.adUnitOfKey && !adUnitId.empty()) {
      for (const auto& [key, byFormat] : _config.placements) {
        if (_env.adUnitOfKey(key) == adUnitId) {
          found = &byFormat;
          break;
        }
      }
    }
    cached = _placementOf.emplace(adUnitId, found).first;
  }
  return cached->second ? cached->second->For(format) : _config.Defaults(format);
}

// An empty list earns 0, and Range reads two values. Sequence walks the list and wraps: 0.1, 0.2,
// 0.3 gives 0.1 again on the fourth draw. The position belongs to the network, so ad units filled
// by the same network share one walk.
double SimulatedAdNetwork::DrawRevenue(size_t networkIndex) {
  const AdNetworkConfig::Revenue& r = _config.networks[networkIndex].revenue;
  if (r.values.empty()) return 0;
  switch (r.kind) {
    case AdNetworkConfig::Revenue::Kind::Fixed: return r.values[0];
    case AdNetworkConfig::Revenue::Kind::Range: return _random.Between(r.values[0], r.values[1]);
    case AdNetworkConfig::Revenue::Kind::Sequence: {
      size_t& pos = _sequencePos[networkIndex];
      const double v = r.values[pos % r.values.size()];
      pos = (pos + 1) % r.values.size();
      return v;
    }
  }
  return 0;
}

AdInfo SimulatedAdNetwork::MakeInfo(Format format, const std::string& adUnitId, const AdNetworkConfig::Network& network,
                                    double revenue) {
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = FormatLabel(format);
  info.networkName = network.name;
  info.networkPlacement = network.placement;
  // Each call takes a new creative number, so a load won by a header bid uses two: one for the
  // network's ad and one for the bid.
  info.creativeIdentifier = "sim-creative-" + std::to_string(++_creatives);
  info.revenue = revenue;
  info.revenuePrecision = network.precision;
  info.waterfallName = "Simulated Waterfall";
  info.waterfallTestName = "Control";
  return info;
}

// Decides a load in full before its latency starts. A script step comes first; without one, the
// error rate is tried, then the fill rate on what is left: with errorRate 0.1 and fillRate 0.5,
// about 10% fail, 45% fill and 45% get no fill. The order of the draws is part of the result, as a
// fixed seed gives the same ads only while the same draws are made in the same order.
SimulatedAdNetwork::Outcome SimulatedAdNetwork::Decide(Format format, const std::string& adUnitId, Unit& unit) {
  const AdNetworkConfig::Placement& p = PlacementFor(format, adUnitId);
  Outcome out;
  Step step;
  bool scripted = false;
  if (!p.script.empty() && (unit.scriptPos < p.script.size() || p.loopScript)) {
    step = p.script[unit.scriptPos % p.script.size()];
    // A looping script of three steps goes 0, 1, 2, 0; one that does not loop stops at position 3,
    // and later loads are drawn by chance.
    unit.scriptPos = p.loopScript ? (unit.scriptPos + 1) % p.script.size() : unit.scriptPos + 1;
    scripted = true;
  } else if (_random.Chance(p.errorRate)) {
    step.kind = Step::Kind::Error;
    step.code = p.errorCode;
    step.message = p.errorMessage;
  } else if (_random.Chance(p.fillRate)) {
    step.kind = Step::Kind::Fill;
  } else {
    step.kind = Step::Kind::NoFill;
  }
  out.kind = step.kind;
  if (step.kind == Step::Kind::NoFill) {
    out.error = Error(p.noFillCode, step.message.empty() ? p.noFillMessage : step.message);
    return out;
  }
  if (step.kind == Step::Kind::Error) {
    out.error = Error(step.code, step.message.empty() ? p.errorMessage : step.message);
    return out;
  }
  // Which network fills: the step's, else one drawn by weight among those the placement takes.
  std::vector<size_t> candidates;
  int64_t total = 0;
  for (size_t i = 0; i < _config.networks.size(); ++i) {
    const AdNetworkConfig::Network& n = _config.networks[i];
    const bool formatOk = n.formats.empty() || std::find(n.formats.begin(), n.formats.end(), format) != n.formats.end();
    const bool allowed = p.networks.empty() || std::find(p.networks.begin(), p.networks.end(), n.name) != p.networks.end();
    // A network named by the step needs only to support the format: weight and the placement's own
    // list are passed over.
    if (!step.network.empty()) {
      if (n.name == step.network && formatOk) {
        candidates = {i};
        total = 1;
        break;
      }
      continue;
    }
    if (formatOk && allowed && n.weight > 0) {
      candidates.push_back(i);
      total += n.weight;
    }
  }
  double revenue = 0;
  // Used when no configured network qualifies. It carries the name the step asked for, or
  // SimulatedNetwork, and starts from a revenue of 0 unless the step sets one.
  AdNetworkConfig::Network fallback{step.network.empty() ? "SimulatedNetwork" : step.network, "", 1, {}, {}, "exact"};
  const AdNetworkConfig::Network* network = &fallback;
  if (fallback.placement.empty()) fallback.placement = fallback.name + "-placement";
  if (!candidates.empty()) {
    // Weighted pick: weights 3 and 1 give a total of 4 and a pick from 0 to 3. Picks 0 to 2 fall
    // in the first; 3 is not below 3, becomes 0 and falls in the second.
    int64_t pick = _random.Between(int64_t{0}, total - 1);
    size_t chosen = candidates.front();
    for (size_t i : candidates) {
      const int64_t w = step.network.empty() ? _config.networks[i].weight : 1;
      if (pick < w) {
        chosen = i;
        break;
      }
      pick -= w;
    }
    network = &_config.networks[chosen];
    revenue = DrawRevenue(chosen);
  }
  if (step.revenue) revenue = *step.revenue;
  out.ad.info = MakeInfo(format, adUnitId, *network, revenue);
  // A bid handed over for this load takes part once: it wins when it offers more.
  if (unit.bid) {
    const HeaderBid bid = *unit.bid;
    unit.bid.reset();
    if (!scripted || step.network.empty()) {
      // A tie stays with the network: revenue 0.02 holds against a bid of 0.02 but loses to 0.03.
      // Written as a negation, so a revenue that is not a number also loses.
      if (!(revenue >= bid.pricePoint)) {
        AdNetworkConfig::Network winner{_config.winnerNetwork, bid.slotId, 1, {}, {}, "exact"};
        out.ad.info = MakeInfo(format, adUnitId, winner, bid.pricePoint);
      }
    }
  }
  // Settled with the load and stored in the ad, so Show() makes no random draw.
  out.ad.displayFails = step.displayFails || _random.Chance(p.displayFailRate);
  out.ad.reward = step.reward.value_or(p.reward);
  return out;
}

// --- full-screen ads ---

void SimulatedAdNetwork::Load(Format format, const std::string& adUnitId) {
  AdNetworkLog::Write("call", format == Format::Interstitial ? "LoadInterstitial" : "LoadRewardedAd",
                      Of(adUnitId, format));
  FullScreenEvents& events = EventsOf(format);
  if (!_initialized || adUnitId.empty()) {
    const AdError e = !_initialized ? Error(AdErrorCode::SdkNotInitialized, "The SDK is not initialized")
                                    : Error(AdErrorCode::InvalidAdUnitId, "No ad-unit id was given");
    After(0, [format, adUnitId, e, &events] {
      AdNetworkLog::Write("notice", "onAdLoadFailed", WithError(Of(adUnitId, format), e));
      events.onAdLoadFailed.Raise(adUnitId, e);
    });
    return;
  }
  Unit& unit = Units(format)[adUnitId];
  if (unit.loading) {
    AdNetworkLog::Write("network", "loadIgnored", Of(adUnitId, format));  // one request at a time
    return;
  }
  if (unit.held) {
    // The unit holds one ad at most: asking again answers with the ad it holds.
    const AdInfo info = unit.held->info;
    const uint64_t gen = unit.generation;
    After(0, [this, format, adUnitId, info, gen, &events] {
      auto& u = Units(format)[adUnitId];
      if (u.generation != gen || !u.held) return;
      AdNetworkLog::Write("notice", "onAdLoaded", WithAd(Of(adUnitId, format), info));
      events.onAdLoaded.Raise(adUnitId, info);
    });
    return;
  }
  unit.loading = true;
  Outcome outcome = Decide(format, adUnitId, unit);
  const AdNetworkConfig::Placement& p = PlacementFor(format, adUnitId);
  const int64_t latency = _random.Between(p.loadLatencyMs.min, p.loadLatencyMs.max);
  const uint64_t gen = unit.generation;
  AdNetworkLog::Write("network", "loadDrawn",
                      outcome.kind == Step::Kind::Fill ? WithAd(Of(adUnitId, format), outcome.ad.info)
                                                       : WithError(Of(adUnitId, format), outcome.error));
  After(latency, [this, format, adUnitId, outcome, gen, &events] {
    auto& u = Units(format)[adUnitId];
    if (u.generation != gen) return;
    u.loading = false;
    if (outcome.kind != Step::Kind::Fill) {
      AdNetworkLog::Write("notice", "onAdLoadFailed", WithError(Of(adUnitId, format), outcome.error));
      events.onAdLoadFailed.Raise(adUnitId, outcome.error);
      return;
    }
    HeldAd ad = outcome.ad;
    ad.loadedAtMs = NowMs();
    ad.token = ++_tokens;
    u.held = ad;
    const double expire = PlacementFor(format, adUnitId).expireAfterS;
    if (expire > 0) {
      const uint64_t token = ad.token;
      At(ad.loadedAtMs + Ms(expire), [this, format, adUnitId, token] {
        auto& v = Units(format)[adUnitId];
        if (!v.held || v.held->token != token) return;
        v.held.reset();
        AdNetworkLog::Write("network", "expired", Of(adUnitId, format));
      });
    }
    AdNetworkLog::Write("notice", "onAdLoaded", WithAd(Of(adUnitId, format), ad.info));
    events.onAdLoaded.Raise(adUnitId, ad.info);
  });
}

bool SimulatedAdNetwork::Ready(Format format, const std::string& adUnitId) const {
  const auto& units = Units(format);
  auto it = units.find(adUnitId);
  return _initialized && it != units.end() && it->second.held.has_value();
}

void SimulatedAdNetwork::SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                            const AdLocalExtra& value) {
  Params p = Of(adUnitId, Format::Interstitial);
  p.emplace_back("key", key);
  // The type of the value decides, not the key. A bid waits in the unit for a load that reaches
  // the bid step, a newer bid replaces it and a bid error removes it. Other types are logged and
  // change nothing.
  if (const auto* bid = std::get_if<HeaderBid>(&value)) {
    p.emplace_back("bid", bid->pricePoint);
    _interstitials[adUnitId].bid = *bid;
  } else if (const auto* error = std::get_if<HeaderBidError>(&value)) {
    p.emplace_back("bidError", error->message);
    _interstitials[adUnitId].bid.reset();
  }
  AdNetworkLog::Write("call", "SetInterstitialLocalExtraParameter", std::move(p));
}

void SimulatedAdNetwork::Show(Format format, const std::string& adUnitId) {
  AdNetworkLog::Write("call", format == Format::Interstitial ? "ShowInterstitial" : "ShowRewardedAd",
                      Of(adUnitId, format));
  FullScreenEvents& events = EventsOf(format);
  auto fail = [this, format, adUnitId, &events](AdError e, AdInfo info) {
    if (info.adUnitIdentifier.empty()) info.adUnitIdentifier = adUnitId;
    After(DISPLAY_MS, [format, adUnitId, e, info, &events] {
      AdNetworkLog::Write("notice", "onAdDisplayFailed", WithError(Of(adUnitId, format), e));
      events.onAdDisplayFailed.Raise(adUnitId, e, info);
    });
  };
  if (!_initialized) return fail(Error(AdErrorCode::SdkNotInitialized, "The SDK is not initialized"), {});
  if (_showing) {
    return fail(Error(AdErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is already showing"), {});
  }
  auto& units = Units(format);
  auto it = units.find(adUnitId);
  if (it == units.end() || !it->second.held) {
    return fail(Error(AdErrorCode::FullscreenAdNotReady, "No ad is loaded for this ad unit"), {});
  }
  const HeldAd ad = *it->second.held;
  it->second.held.reset();
  const AdNetworkConfig::Placement& p = PlacementFor(format, adUnitId);
  if (ad.displayFails) return fail(Error(AdErrorCode::AdDisplayFailed, p.displayFailMessage), ad.info);

  ShownAd shown;
  shown.adUnitId = adUnitId;
  shown.format = format;
  shown.info = ad.info;
  shown.shownAtMs = NowMs();
  shown.durationS = p.durationS;
  shown.skipDelayS = std::min(p.skipDelayS, p.durationS);
  const RewardTiming reward = format == Format::Rewarded ? ad.reward : RewardTiming::Never;
  shown.rewards = reward != RewardTiming::Never;
  _showing = shown;
  const uint64_t token = ++_showToken;
  _showingReward = reward;
  _showingRewardAfterCloseMs = p.rewardAfterCloseMs;
  _showingRewardLabel = p.rewardLabel;
  _showingRewardAmount = p.rewardAmount;
  After(DISPLAY_MS, [this, format, adUnitId, token, &events] {
    if (!_showing || _showToken != token) return;
    const AdInfo info = _showing->info;
    AdNetworkLog::Write("notice", "onAdDisplayed", WithAd(Of(adUnitId, format), info));
    events.onAdDisplayed.Raise(adUnitId, info);
    AdNetworkLog::Write("notice", "onAdRevenuePaid", WithAd(Of(adUnitId, format), info));
    events.onAdRevenuePaid.Raise(adUnitId, info);
  });
  if (reward == RewardTiming::BeforeClose) {
    // Never ahead of the displayed notice, however short the ad.
    At(shown.shownAtMs + std::max(Ms(shown.durationS), DISPLAY_MS), [this, token] { GrantReward(token); });
  }
  std::optional<double> closeAfter = p.autoCloseAfterS;
  if (!closeAfter && _env.headless && _config.headlessAutoCloseAfterS) {
    closeAfter = std::max(shown.skipDelayS, *_config.headlessAutoCloseAfterS);
  }
  if (closeAfter) {
    At(shown.shownAtMs + std::max(Ms(*closeAfter), DISPLAY_MS), [this, token] {
      if (_showing && _showToken == token) Close("auto");
    });
  }
  if (p.autoClickAfterS) {
    At(shown.shownAtMs + std::max(Ms(*p.autoClickAfterS), DISPLAY_MS), [this, token] {
      if (_showing && _showToken == token) UserClick();
    });
  }
}

void SimulatedAdNetwork::GrantReward(uint64_t showToken) {
  // Both the timer in Show() and Close() may ask for the same reward; the flag lets the first
  // through.
  if (!_showing || _showToken != showToken || _showing->rewardGranted) return;
  _showing->rewardGranted = true;
  const std::string id = _showing->adUnitId;
  const AdInfo info = _showing->info;
  const AdReward reward{_showingRewardLabel, _showingRewardAmount};
  // Queued like every notice, so a reward granted at the close still comes before the hidden one.
  After(0, [this, id, info, reward] {
    Params p = WithAd(Of(id, Format::Rewarded), info);
    p.emplace_back("label", reward.label);
    p.emplace_back("amount", static_cast<int64_t>(reward.amount));
    AdNetworkLog::Write("notice", "onAdReceivedReward", std::move(p));
    rewardedEvents.onAdReceivedReward.Raise(id, reward, info);
  });
}

bool SimulatedAdNetwork::UserClose() {
  if (!_showing) return false;
  const int64_t elapsed = NowMs() - _showing->shownAtMs;
  // With a skip delay of 5 s, 4999 ms is refused and 5000 ms closes.
  if (elapsed < Ms(_showing->skipDelayS)) {
    AdNetworkLog::Write("network", "closeRefused", Of(_showing->adUnitId, _showing->format));
    return false;
  }
  Close("player");
  return true;
}

// Needs a showing ad, which its callers check. Sends hidden, with a before-close reward ahead of
// it or an after-close reward behind it. Only a completed ad earns either: 30 s long, it must have
// run 30000 ms.
void SimulatedAdNetwork::Close(const char* by) {
  const ShownAd shown = *_showing;
  const uint64_t token = _showToken;
  const bool completed = NowMs() - shown.shownAtMs >= Ms(shown.durationS);
  Params p = Of(shown.adUnitId, shown.format);
  p.emplace_back("by", std::string(by));
  p.emplace_back("completed", completed);
  AdNetworkLog::Write("network", "closed", std::move(p));
  // Before-close rewards of a completed ad come ahead of the hidden notice.
  if (_showingReward == RewardTiming::BeforeClose && completed) GrantReward(token);
  const AdReward reward{_showingRewardLabel, _showingRewardAmount};
  const bool rewardAfter = _showingReward == RewardTiming::AfterClose && completed && !shown.rewardGranted;
  // Cleared before the hidden notice is raised, so a listener can start the next show from it, and
  // after GrantReward(), which reads it.
  _showing.reset();
  FullScreenEvents& events = EventsOf(shown.format);
  After(0, [shown, &events] {
    AdNetworkLog::Write("notice", "onAdHidden", WithAd(Of(shown.adUnitId, shown.format), shown.info));
    events.onAdHidden.Raise(shown.adUnitId, shown.info);
  });
  if (rewardAfter) {
    // Queued after the hidden notice, so it follows even with a delay of 0.
    After(_showingRewardAfterCloseMs, [this, shown, reward] {
      Params q = WithAd(Of(shown.adUnitId, shown.format), shown.info);
      q.emplace_back("label", reward.label);
      q.emplace_back("amount", static_cast<int64_t>(reward.amount));
      AdNetworkLog::Write("notice", "onAdReceivedReward", std::move(q));
      rewardedEvents.onAdReceivedReward.Raise(shown.adUnitId, reward, shown.info);
    });
  }
}

void SimulatedAdNetwork::UserClick() {
  if (!_showing) return;
  const ShownAd shown = *_showing;
  AdNetworkLog::Write("network", "clicked", WithAd(Of(shown.adUnitId, shown.format), shown.info));
  FullScreenEvents& events = EventsOf(shown.format);
  After(0, [shown, &events] {
    AdNetworkLog::Write("notice", "onAdClicked", WithAd(Of(shown.adUnitId, shown.format), shown.info));
    events.onAdClicked.Raise(shown.adUnitId, shown.info);
  });
}

// --- banners ---

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPreset position) {
  AdNetworkLog::Write("call", "CreateBanner",
                      {{"adUnitId", adUnitId},
                       {"position", std::string(position == BannerPreset::TopCenter ? "top_center" : "bottom_center")}});
  ForgetBannerSettings(adUnitId);  // a new banner starts from none
  Banner& b = _banners[adUnitId];
  const uint64_t gen = b.unit.generation + 1;
  const size_t scriptPos = b.unit.scriptPos;
  b = Banner{};
  b.unit.generation = gen;
  b.unit.scriptPos = scriptPos;
  b.exists = true;
  b.view.adUnitId = adUnitId;
  b.view.preset = position;
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, float x, float y) {
  CreateBanner(adUnitId, BannerPreset::BottomCenter);
  Banner& b = _banners[adUnitId];
  b.view.custom = true;
  b.view.x = x;
  b.view.y = y;
}

void SimulatedAdNetwork::DestroyBanner(const std::string& adUnitId) {
  AdNetworkLog::Write("call", "DestroyBanner", {{"adUnitId", adUnitId}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  // The entry is kept and marked as gone, because pending timers compare its generation and a
  // later CreateBanner() counts on from it.
  it->second.exists = false;
  it->second.visible = false;
  it->second.unit.generation += 1;
  it->second.unit.held.reset();
  it->second.unit.loading = false;
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, const engine::Color& color) {
  auto it = _banners.find(adUnitId);
  if (it != _banners.end()) it->second.view.background = color;
  if (SettingUnchanged("banner\n" + adUnitId + "\nbackground", std::to_string(color.ToRGBA8()))) return;
  AdNetworkLog::Write("call", "SetBannerBackgroundColor",
                      {{"adUnitId", adUnitId}, {"rgba", static_cast<int64_t>(color.ToRGBA8())}});
}

void SimulatedAdNetwork::UpdateBannerPosition(const std::string& adUnitId, BannerPreset position) {
  AdNetworkLog::Write("call", "UpdateBannerPosition",
                      {{"adUnitId", adUnitId},
                       {"position", std::string(position == BannerPreset::TopCenter ? "top_center" : "bottom_center")}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  it->second.view.preset = position;
  it->second.view.custom = false;
}

void SimulatedAdNetwork::UpdateBannerPosition(const std::string& adUnitId, float x, float y) {
  AdNetworkLog::Write("call", "UpdateBannerPosition",
                      {{"adUnitId", adUnitId}, {"x", static_cast<double>(x)}, {"y", static_cast<double>(y)}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  it->second.view.custom = true;
  it->second.view.x = x;
  it->second.view.y = y;
}

void SimulatedAdNetwork::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
  if (SettingUnchanged("banner\n" + adUnitId + "\nextra\n" + key, value)) return;
  AdNetworkLog::Write("call", "SetBannerExtraParameter", {{"adUnitId", adUnitId}, {"key", key}, {"value", value}});
}

void SimulatedAdNetwork::SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                      const AdLocalExtra& value) {
  Params p{{"adUnitId", adUnitId}, {"key", key}};
  auto it = _banners.find(adUnitId);
  if (const auto* bid = std::get_if<HeaderBid>(&value)) {
    p.emplace_back("bid", bid->pricePoint);
    // Unlike for interstitials, no entry is created: a bid for a banner not yet created is logged
    // and dropped, so CreateBanner() has to come first.
    if (it != _banners.end()) it->second.unit.bid = *bid;
  } else if (const auto* error = std::get_if<HeaderBidError>(&value)) {
    p.emplace_back("bidError", error->message);
    if (it != _banners.end()) it->second.unit.bid.reset();
  }
  AdNetworkLog::Write("call", "SetBannerLocalExtraParameter", std::move(p));
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
  AdNetworkLog::Write("call", "ShowBanner", {{"adUnitId", adUnitId}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end() || !it->second.exists) return;
  Banner& b = it->second;
  const bool wasVisible = b.visible;
  b.visible = true;
  // Three cases: with no ad and no load, one starts; an ad that came while hidden is paid for now;
  // a load under way is left to finish.
  if (!b.unit.held && !b.unit.loading) {
    StartBannerLoad(adUnitId, false);
  } else if (b.unit.held && !b.paid) {
    BannerImpression(adUnitId);
  }
  // Only the change from hidden to shown starts the timer, so repeated ShowBanner() calls do not
  // push the refresh back.
  if (!wasVisible && b.autoRefresh && b.unit.held) ScheduleBannerRefresh(adUnitId);
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
  AdNetworkLog::Write("call", "HideBanner", {{"adUnitId", adUnitId}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  it->second.visible = false;
  it->second.refreshToken += 1;  // no refresh while hidden
}

void SimulatedAdNetwork::StartBannerAutoRefresh(const std::string& adUnitId) {
  AdNetworkLog::Write("call", "StartBannerAutoRefresh", {{"adUnitId", adUnitId}});
  auto it = _banners.find(adUnitId);
  // Already on means the timer is left alone instead of restarted. Without an ad yet, the load
  // that brings one schedules the refresh.
  if (it == _banners.end() || it->second.autoRefresh) return;
  it->second.autoRefresh = true;
  if (it->second.visible && it->second.unit.held) ScheduleBannerRefresh(adUnitId);
}

void SimulatedAdNetwork::StopBannerAutoRefresh(const std::string& adUnitId) {
  AdNetworkLog::Write("call", "StopBannerAutoRefresh", {{"adUnitId", adUnitId}});
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  it->second.autoRefresh = false;
  it->second.refreshToken += 1;
}

void SimulatedAdNetwork::SetAppInForeground(bool foreground) {
  if (foreground == _foreground) return;
  _foreground = foreground;
  AdNetworkLog::Write("network", foreground ? "refreshResumed" : "refreshPaused", {});
  for (auto& [id, banner] : _banners) {
    banner.refreshToken += 1;  // a pending refresh is dropped; the timer starts afresh on return
    if (foreground && banner.exists && banner.visible && banner.autoRefresh && banner.unit.held) {
      ScheduleBannerRefresh(id);
    }
  }
}

void SimulatedAdNetwork::ScheduleBannerRefresh(const std::string& adUnitId) {
  Banner& b = _banners[adUnitId];
  if (!_foreground) return;
  const uint64_t token = ++b.refreshToken;
  const uint64_t gen = b.unit.generation;
  After(Ms(PlacementFor(Format::Banner, adUnitId).refreshS), [this, adUnitId, token, gen] {
    Banner& c = _banners[adUnitId];
    if (c.refreshToken != token || c.unit.generation != gen || !c.exists || !c.visible || !c.autoRefresh) return;
    if (!c.unit.loading) StartBannerLoad(adUnitId, true);
  });
}

void SimulatedAdNetwork::StartBannerLoad(const std::string& adUnitId, bool refresh) {
  Banner& b = _banners[adUnitId];
  const uint64_t gen = b.unit.generation;
  // Fails by notice without setting loading or planning a retry, so another ShowBanner() is needed
  // once the network is up.
  if (!_initialized) {
    const AdError e = Error(AdErrorCode::SdkNotInitialized, "The SDK is not initialized");
    After(0, [this, adUnitId, e, gen] {
      if (_banners[adUnitId].unit.generation != gen) return;
      AdNetworkLog::Write("notice", "onAdLoadFailed", WithError(Of(adUnitId, Format::Banner), e));
      bannerEvents.onAdLoadFailed.Raise(adUnitId, e);
    });
    return;
  }
  b.unit.loading = true;
  Outcome outcome = Decide(Format::Banner, adUnitId, b.unit);
  const AdNetworkConfig::Placement& p = PlacementFor(Format::Banner, adUnitId);
  const int64_t latency = _random.Between(p.loadLatencyMs.min, p.loadLatencyMs.max);
  Params drawn = outcome.kind == Step::Kind::Fill ? WithAd(Of(adUnitId, Format::Banner), outcome.ad.info)
                                                  : WithError(Of(adUnitId, Format::Banner), outcome.error);
  drawn.emplace_back("refresh", refresh);
  AdNetworkLog::Write("network", "loadDrawn", std::move(drawn));
  After(latency, [this, adUnitId, outcome, gen] {
    Banner& c = _banners[adUnitId];
    // The banner was destroyed or re-created while the load ran; loading belongs to the new state
    // then and is left alone.
    if (c.unit.generation != gen || !c.exists) {
      AdNetworkLog::Write("network", "loadDropped", Of(adUnitId, Format::Banner));
      return;
    }
    c.unit.loading = false;
    if (outcome.kind != Step::Kind::Fill) {
      AdNetworkLog::Write("notice", "onAdLoadFailed", WithError(Of(adUnitId, Format::Banner), outcome.error));
      bannerEvents.onAdLoadFailed.Raise(adUnitId, outcome.error);
      // A failed load keeps the refresh going, and an ad already held stays in place. With
      // autoRefresh off nothing tries again by itself.
      if (c.autoRefresh && c.visible) ScheduleBannerRefresh(adUnitId);
      return;
    }
    c.unit.held = outcome.ad;
    c.unit.held->loadedAtMs = NowMs();
    c.view.hasAd = true;
    c.view.info = outcome.ad.info;
    c.view.expanded = false;
    c.paid = false;
    const AdInfo info = outcome.ad.info;
    AdNetworkLog::Write("notice", "onAdLoaded", WithAd(Of(adUnitId, Format::Banner), info));
    bannerEvents.onAdLoaded.Raise(adUnitId, info);
    Banner& d = _banners[adUnitId];  // a listener may have destroyed or re-created it
    // With the generation unchanged the banner was not replaced, so the held ad set above is still
    // there for the click token.
    if (d.unit.generation != gen) return;
    if (d.visible) BannerImpression(adUnitId);
    if (d.autoRefresh && d.visible) ScheduleBannerRefresh(adUnitId);
    const std::optional<double> click = PlacementFor(Format::Banner, adUnitId).autoClickAfterS;
    if (click) {
      const uint64_t token = d.unit.held->token = ++_tokens;
      After(Ms(*click), [this, adUnitId, gen, token] {
        Banner& e = _banners[adUnitId];
        if (e.unit.generation == gen && e.unit.held && e.unit.held->token == token && e.visible) UserClickBanner(adUnitId);
      });
    }
  });
}

void SimulatedAdNetwork::BannerImpression(const std::string& adUnitId) {
  Banner& b = _banners[adUnitId];
  if (!b.unit.held || b.paid) return;
  // Set when queued, not when raised, so a second call in between does not pay twice.
  b.paid = true;
  const AdInfo info = b.unit.held->info;
  const uint64_t gen = b.unit.generation;
  After(0, [this, adUnitId, info, gen] {
    if (_banners[adUnitId].unit.generation != gen) return;
    AdNetworkLog::Write("notice", "onAdRevenuePaid", WithAd(Of(adUnitId, Format::Banner), info));
    bannerEvents.onAdRevenuePaid.Raise(adUnitId, info);
  });
}

// Reports the click and, if the placement expands, one expansion that collapses by itself: clicked
// and expanded are queued without delay in that order, collapsed after expandedForS. A click while
// expanded raises the clicked notice alone.
void SimulatedAdNetwork::UserClickBanner(const std::string& adUnitId) {
  auto it = _banners.find(adUnitId);
  if (it == _banners.end() || !it->second.exists || !it->second.visible || !it->second.unit.held) return;
  Banner& b = it->second;
  const AdInfo info = b.unit.held->info;
  const uint64_t gen = b.unit.generation;
  AdNetworkLog::Write("network", "clicked", WithAd(Of(adUnitId, Format::Banner), info));
  After(0, [this, adUnitId, info, gen] {
    if (_banners[adUnitId].unit.generation != gen) return;
    AdNetworkLog::Write("notice", "onAdClicked", WithAd(Of(adUnitId, Format::Banner), info));
    bannerEvents.onAdClicked.Raise(adUnitId, info);
  });
  const AdNetworkConfig::Placement& p = PlacementFor(Format::Banner, adUnitId);
  if (p.expandOnClick && !b.view.expanded) {
    b.view.expanded = true;
    After(0, [this, adUnitId, info, gen] {
      if (_banners[adUnitId].unit.generation != gen) return;
      AdNetworkLog::Write("notice", "onAdExpanded", WithAd(Of(adUnitId, Format::Banner), info));
      bannerEvents.onAdExpanded.Raise(adUnitId, info);
    });
    After(Ms(p.expandedForS), [this, adUnitId, info, gen] {
      Banner& c = _banners[adUnitId];
      if (c.unit.generation != gen) return;
      c.view.expanded = false;
      AdNetworkLog::Write("notice", "onAdCollapsed", WithAd(Of(adUnitId, Format::Banner), info));
      bannerEvents.onAdCollapsed.Raise(adUnitId, info);
    });
  }
}

std::vector<SimulatedAdNetwork::BannerView> SimulatedAdNetwork::VisibleBanners() const {
  std::vector<BannerView> out;
  for (const auto& [id, b] : _banners) {
    // Banners still waiting for their first ad are included; hasAd in the view tells them apart.
    if (b.exists && b.visible) out.push_back(b.view);
  }
  return out;
}

}  // namespace QIV::Services
