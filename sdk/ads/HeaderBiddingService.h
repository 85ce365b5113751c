#pragma once
// The header-bidding service: video and banner bid requests by slot id, answered on the main
// thread from Pump() (HeaderBidRequest). An implementation decides in Start() when and how each
// request is answered.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/HeaderBidRequest.h"

namespace QIV::Services {

class HeaderBiddingService {
 public:
  virtual ~HeaderBiddingService();  // detaches every request it made

  virtual void Initialize(const std::string& appKey) = 0;
  virtual bool IsInitialized() const = 0;
  // The mediation network whose auctions the bids join (its name, as "APPLOVIN").
  virtual void SetAdNetworkInfo(const std::string& mediationNetwork) = 0;
  virtual void EnableLogging(bool enabled) = 0;
  virtual void EnableTesting(bool enabled) = 0;

  std::shared_ptr<HeaderBidRequest> CreateVideoRequest(int width, int height, const std::string& slotId);
  std::shared_ptr<HeaderBidRequest> CreateBannerRequest(int width, int height, const std::string& slotId);

  // Main-thread turn: raises the answers that are due. Once per frame.
  virtual void Pump() {}
  // Milliseconds until Pump has an answer to raise (0: now), or -1 when none is pending.
  virtual int64_t MillisUntilNextAnswer() const { return -1; }

 protected:
  friend class HeaderBidRequest;
  // The request was started (LoadAd); the implementation keeps it until it answers.
  virtual void Start(std::shared_ptr<HeaderBidRequest> request) = 0;
  // The request was released; an implementation may forget it.
  virtual void Release(const HeaderBidRequest& request) { (void)request; }

 private:
  std::shared_ptr<HeaderBidRequest> Make(HeaderBidRequest::Kind kind, int width, int height, const std::string& slotId);
  std::vector<std::weak_ptr<HeaderBidRequest>> _made;
};

}  // namespace QIV::Services
