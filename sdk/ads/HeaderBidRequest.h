#pragma once
// One header-bidding request: a video (interstitial) or banner slot of a given size. Attach the
// two callbacks, then LoadAd() starts it; exactly one callback is raised later on the main thread
// (from the service's Pump), or none when the bidder never answers. ReleaseFetchManager() drops a
// request that is no longer wanted: nothing is raised for it afterwards.
//
// A request outliving its service (the process reset) starts nothing and raises nothing.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/HeaderBid.h"

namespace QIV::Services {

class HeaderBiddingService;

class HeaderBidRequest : public std::enable_shared_from_this<HeaderBidRequest> {
 public:
  enum class Kind { Video, Banner };

  HeaderBidRequest(HeaderBiddingService* service, Kind kind, int width, int height, std::string slotId)
      : _service(service), _kind(kind), _width(width), _height(height), _slotId(std::move(slotId)) {}

  void SetSuccessCallback(std::function<void(const HeaderBid&)> onSuccess) { _onSuccess = std::move(onSuccess); }
  void SetFailureCallback(std::function<void(const HeaderBidError&)> onFailure) { _onFailure = std::move(onFailure); }
  void LoadAd();
  void ReleaseFetchManager();

  Kind kind() const { return _kind; }
  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& slotId() const { return _slotId; }
  bool Started() const { return _started; }
  bool Released() const { return _released; }

  // For the service: raises the callback once, unless released or already answered.
  void Answer(const HeaderBid& bid);
  void Answer(const HeaderBidError& error);
  void Detach() { _service = nullptr; }

 private:
  HeaderBiddingService* _service;
  Kind _kind;
  int _width, _height;
  std::string _slotId;
  std::function<void(const HeaderBid&)> _onSuccess;
  std::function<void(const HeaderBidError&)> _onFailure;
  bool _started = false, _released = false, _answered = false;
};

}  // namespace QIV::Services
