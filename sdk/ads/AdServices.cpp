#include "sdk/ads/AdServices.h"

#include "engine/ProcessState.h"

#include <algorithm>

namespace QIV::Services {
namespace {
struct Holder {
  // The bidder goes first when both are dropped: its pending answers start mediation loads.
  std::unique_ptr<AdMediationService> mediation;
  // Declared last because members are destroyed in reverse order.
  std::unique_ptr<HeaderBiddingService> headerBidding;
};
Holder& Held() {
  static Holder holder;
  return holder;
}
}  // namespace

void AdServices::Use(std::unique_ptr<AdMediationService> mediation,
                     std::unique_ptr<HeaderBiddingService> headerBidding) {
  // Assigning over the old pair would destroy the old mediation while its bidder still lives.
  Reset();
  Held().mediation = std::move(mediation);
  Held().headerBidding = std::move(headerBidding);
}

AdMediationService* AdServices::Mediation() { return Held().mediation.get(); }
HeaderBiddingService* AdServices::HeaderBidding() { return Held().headerBidding.get(); }

void AdServices::Pump() {
  if (HeaderBiddingService* h = HeaderBidding()) h->Pump();
  if (AdMediationService* m = Mediation()) m->Pump();
}

int64_t AdServices::MillisUntilNextNotice() {
  int64_t due = -1;
  auto take = [&due](int64_t ms) {
    // Negative means nothing pending: -1 and 40 give 40, 120 and 40 give 40.
    if (ms >= 0) due = due < 0 ? ms : std::min(due, ms);
  };
  if (HeaderBiddingService* h = HeaderBidding()) take(h->MillisUntilNextAnswer());
  if (AdMediationService* m = Mediation()) take(m->MillisUntilNextNotice());
  return due;
}

void AdServices::Reset() {
  Held().headerBidding.reset();
  Held().mediation.reset();
}

}  // namespace QIV::Services

namespace {
const engine::ProcessState::Registration kProcessStateReset{"AdServices", engine::ResetStage::SdkAds,
                                                           &QIV::Services::AdServices::Reset};
}  // namespace
