/*
 * Hands out bid requests and guards the path from LoadAd() to the one callback each may raise. A
 * request passes itself to the service when it starts, and the service later calls Answer(), which
 * drops the result if the request was released, already answered or not started. The service keeps
 * weak references to what it made, so that its destructor can cut the back pointer of requests
 * that outlive it.
 */
#include "sdk/ads/HeaderBiddingService.h"

#include <algorithm>

namespace QIV::Services {

void HeaderBidRequest::LoadAd() {
  if (_started || _released || !_service) return;
  _started = true;
  _service->Start(shared_from_this());
}

void HeaderBidRequest::ReleaseFetchManager() {
  if (_released) return;
  _released = true;
  if (_service) _service->Release(*this);
}

void HeaderBidRequest::Answer(const HeaderBid& bid) {
  if (_released || _answered || !_started) return;
  // Set before the callback, so that an Answer() made from inside it finds the request answered
  // and stops.
  _answered = true;
  if (_onSuccess) _onSuccess(bid);
}

void HeaderBidRequest::Answer(const HeaderBidError& error) {
  if (_released || _answered || !_started) return;
  _answered = true;
  if (_onFailure) _onFailure(error);
}

HeaderBiddingService::~HeaderBiddingService() {
  for (const auto& weak : _made) {
    if (auto request = weak.lock()) request->Detach();
  }
}

std::shared_ptr<HeaderBidRequest> HeaderBiddingService::CreateVideoRequest(int width, int height,
                                                                           const std::string& slotId) {
  return Make(HeaderBidRequest::Kind::Video, width, height, slotId);
}

std::shared_ptr<HeaderBidRequest> HeaderBiddingService::CreateBannerRequest(int width, int height,
                                                                            const std::string& slotId) {
  return Make(HeaderBidRequest::Kind::Banner, width, height, slotId);
}

std::shared_ptr<HeaderBidRequest> HeaderBiddingService::Make(HeaderBidRequest::Kind kind, int width, int height,
                                                             const std::string& slotId) {
  // A long session makes a banner request every 17 s: drop the entries of requests already gone.
  if (_made.size() >= 64) std::erase_if(_made, [](const auto& w) { return w.expired(); });
  // make_shared gives LoadAd() the owner that shared_from_this() needs.
  auto request = std::make_shared<HeaderBidRequest>(this, kind, width, height, slotId);
  _made.push_back(request);
  return request;
}

}  // namespace QIV::Services
