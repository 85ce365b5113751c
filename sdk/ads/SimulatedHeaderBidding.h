#pragma once
// Our own local header-bidding service: each started request is answered after a drawn latency
// with a bid (price drawn from the slot's range), a bidding error, or not at all, as the
// configuration's defaults or the slot's entry say, with draws of its own seed. Every request,
// answer and release goes to the event log.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/AdNetworkRandom.h"
#include "sdk/ads/HeaderBiddingService.h"

namespace QIV::Services {

class SimulatedHeaderBidding : public HeaderBiddingService {
 public:
  SimulatedHeaderBidding(AdNetworkConfig config, std::function<int64_t()> nowMs,
                         std::function<std::string(const std::string&)> slotOfKey = {});

  void Initialize(const std::string& appKey) override;
  bool IsInitialized() const override { return _initialized; }
  void SetAdNetworkInfo(const std::string& mediationNetwork) override;
  void EnableLogging(bool enabled) override;
  void EnableTesting(bool enabled) override;
  void Pump() override;
  int64_t MillisUntilNextAnswer() const override;

 protected:
  void Start(std::shared_ptr<HeaderBidRequest> request) override;
  void Release(const HeaderBidRequest& request) override;

 private:
  const AdNetworkConfig::Bidding& BiddingFor(const std::string& slotId) const;
  int64_t Now() const { return _nowMs ? _nowMs() : 0; }

  AdNetworkConfig _config;
  std::function<int64_t()> _nowMs;
  std::function<std::string(const std::string&)> _slotOfKey;
  AdNetworkRandom _random;
  bool _initialized = false;
  int64_t _initializedAt = 0;
  struct Answer {
    std::shared_ptr<HeaderBidRequest> request;
    bool bid = false;
    HeaderBid won;
    HeaderBidError error;
  };
  std::multimap<std::pair<int64_t, uint64_t>, Answer> _pending;
  uint64_t _sequence = 0, _bids = 0;
};

}  // namespace QIV::Services
