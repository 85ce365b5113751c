#pragma once
// Where the SDK finds its ad services: the mediation service and the header-bidding service. The
// program makes them (the simulated network over --ad-network) and hands them over with Use();
// tests hand over fakes. With nothing installed both accessors answer null and no ad is asked for.
#include <memory>

#include "sdk/ads/AdMediationService.h"
#include "sdk/ads/HeaderBiddingService.h"

namespace QIV::Services {

class AdServices {
 public:
  static void Use(std::unique_ptr<AdMediationService> mediation, std::unique_ptr<HeaderBiddingService> headerBidding);
  static AdMediationService* Mediation();
  static HeaderBiddingService* HeaderBidding();
  // Both services' main-thread turns (once per frame), and when they next have something due
  // (-1: nothing pending).
  static void Pump();
  static int64_t MillisUntilNextNotice();
  // Drops both (end of the program, process reset).
  static void Reset();
};

}  // namespace QIV::Services
