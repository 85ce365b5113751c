#include "sdk/ads/SimulatedHeaderBidding.h"

#include <algorithm>

#include "sdk/ads/AdNetworkLog.h"

namespace QIV::Services {
namespace {
// Its own stream: the bidder's draws must not shift the mediation's when bids come and go.
constexpr uint64_t STREAM = 0xB1DDE5B1DDE5ull;

AdNetworkLog::Params Of(const HeaderBidRequest& r) {
  return {{"slotId", r.slotId()},
          {"kind", std::string(r.kind() == HeaderBidRequest::Kind::Video ? "video" : "banner")},
          {"size", std::to_string(r.width()) + "x" + std::to_string(r.height())}};
}
}  // namespace

// The seed is read from the member because the parameter has been moved from; this relies on
// _config being declared before _random.
SimulatedHeaderBidding::SimulatedHeaderBidding(AdNetworkConfig config, std::function<int64_t()> nowMs,
                                               std::function<std::string(const std::string&)> slotOfKey)
    : _config(std::move(config)), _nowMs(std::move(nowMs)), _slotOfKey(std::move(slotOfKey)),
      _random(_config.seed ^ STREAM) {}

// Repeat calls are logged but draw no new latency. IsInitialized turns true here, before the
// start-up delay has passed.
void SimulatedHeaderBidding::Initialize(const std::string& appKey) {
  AdNetworkLog::Write("call", "HeaderBiddingInitialize", {{"appKeyGiven", !appKey.empty()}});
  if (_initialized) return;
  _initialized = true;
  _initializedAt = Now() + _random.Between(_config.bidderInitLatencyMs.min, _config.bidderInitLatencyMs.max);
}

void SimulatedHeaderBidding::SetAdNetworkInfo(const std::string& mediationNetwork) {
  AdNetworkLog::Write("call", "HeaderBiddingSetAdNetworkInfo", {{"network", mediationNetwork}});
}
void SimulatedHeaderBidding::EnableLogging(bool enabled) {
  AdNetworkLog::Write("call", "HeaderBiddingEnableLogging", {{"value", enabled}});
}
void SimulatedHeaderBidding::EnableTesting(bool enabled) {
  AdNetworkLog::Write("call", "HeaderBiddingEnableTesting", {{"value", enabled}});
}

// A direct slot id match wins over a configuration key that translates to the id. An empty id
// skips translation, so a key that resolves to nothing cannot match it.
const AdNetworkConfig::Bidding& SimulatedHeaderBidding::BiddingFor(const std::string& slotId) const {
  if (auto it = _config.slots.find(slotId); it != _config.slots.end()) return it->second;
  if (_slotOfKey && !slotId.empty()) {
    for (const auto& [key, bidding] : _config.slots) {
      if (_slotOfKey(key) == slotId) return bidding;
    }
  }
  return _config.bidding;
}

void SimulatedHeaderBidding::Start(std::shared_ptr<HeaderBidRequest> request) {
  AdNetworkLog::Write("call", "HeaderBidLoadAd", Of(*request));
  const AdNetworkConfig::Bidding& b = BiddingFor(request->slotId());
  Answer a;
  a.request = request;
  const int64_t latency = _random.Between(b.latencyMs.min, b.latencyMs.max);
  // One draw is compared with stacked rates: with no-answer 0.1, error 0.2 and bid 0.5, 0.25 gives
  // an error, 0.6 a bid and 0.9 no bid.
  const double r = _random.Unit();
  if (!_initialized) {
    a.error = {request->slotId(), 4, "The header-bidding service is not initialized"};
  } else if (r < b.noAnswerRate) {
    AdNetworkLog::Write("network", "bidNoAnswer", Of(*request));  // the request waits for ever
    return;
  } else if (r < b.noAnswerRate + b.errorRate) {
    a.error = {request->slotId(), b.errorCode, b.errorMessage};
  } else if (r < b.noAnswerRate + b.errorRate + b.bidRate) {
    a.bid = true;
    a.won = {request->slotId(), "sim-bid-" + std::to_string(++_bids), _random.Between(b.priceMin, b.priceMax),
             request->width(), request->height()};
  } else {
    a.error = {request->slotId(), 2, "No bid"};
  }
  // Requests made while the service still starts are answered once it is up.
  const int64_t due = std::max(Now(), _initializedAt) + latency;
  // With start-up ending at 1500, a request made at 1000 with latency 200 is due at 1700, not
  // 1200.
  _pending.emplace(std::pair{due, _sequence++}, std::move(a));
}

void SimulatedHeaderBidding::Release(const HeaderBidRequest& request) {
  AdNetworkLog::Write("call", "HeaderBidReleaseFetchManager", Of(request));
  for (auto it = _pending.begin(); it != _pending.end();) {
    it = it->second.request.get() == &request ? _pending.erase(it) : std::next(it);
  }
}

void SimulatedHeaderBidding::Pump() {
  const int64_t now = Now();
  while (!_pending.empty() && _pending.begin()->first.first <= now) {
    // The answer leaves the queue before its callback runs, since the callback may start or
    // release requests and so change _pending.
    Answer a = std::move(_pending.begin()->second);
    _pending.erase(_pending.begin());
    AdNetworkLog::Params p = Of(*a.request);
    if (a.bid) {
      p.emplace_back("bidId", a.won.bidId);
      p.emplace_back("price", a.won.pricePoint);
      AdNetworkLog::Write("notice", "onBidSuccess", std::move(p));
      a.request->Answer(a.won);
    } else {
      p.emplace_back("code", static_cast<int64_t>(a.error.code));
      p.emplace_back("message", a.error.message);
      AdNetworkLog::Write("notice", "onBidFailure", std::move(p));
      a.request->Answer(a.error);
    }
  }
}

// Returns -1 when nothing is queued and 0 when an answer is overdue; requests left unanswered do
// not count.
int64_t SimulatedHeaderBidding::MillisUntilNextAnswer() const {
  if (_pending.empty()) return -1;
  return std::max<int64_t>(0, _pending.begin()->first.first - Now());
}

}  // namespace QIV::Services
