#pragma once
// What a header-bidding request answers: a bid (success) or an error (failure). Either is handed
// to the mediation service as a local extra parameter of the ad unit it was asked for, under
// "amazon_ad_response" or "amazon_ad_error"; the mediation service lets a bid take part in its
// auction.
#include <cstdint>
#include <string>
#include <variant>

namespace QIV::Services {

struct HeaderBid {
  std::string slotId;
  std::string bidId;
  double pricePoint = 0;  // US dollars per impression the bidder offers
  int32_t width = 0, height = 0;
};

struct HeaderBidError {
  std::string slotId;
  int32_t code = 0;  // 1 network, 2 no fill, 3 request error, 4 internal
  std::string message;
};

// A local extra parameter's value: a bid, a bidding error, or plain text.
using AdLocalExtra = std::variant<std::monostate, HeaderBid, HeaderBidError, std::string>;

}  // namespace QIV::Services
