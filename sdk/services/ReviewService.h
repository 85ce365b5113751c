#pragma once
// The platform's in-app review service: first a review flow is requested (it answers later with
// the prepared flow or an error), then the prepared flow is launched once (it answers when the
// platform is done, or with an error). Whether a dialog shows and what the player rates is the
// platform's business: the app never learns the rating. Answers arrive on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace QIV::Services {

struct ReviewInfo {
  int64_t id = 0;
};

class ReviewService {
 public:
  // The flow, or nullopt with the error's text.
  using FlowAnswer = std::function<void(std::optional<ReviewInfo> info, const std::string& error)>;
  // "" when the flow ran to its end, else the error's text.
  using LaunchAnswer = std::function<void(const std::string& error)>;

  virtual ~ReviewService() = default;
  virtual void RequestReviewFlow(FlowAnswer answer) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, LaunchAnswer answer) = 0;
  // Main-thread turn: answers that are due are delivered here.
  virtual void Pump(float deltaSeconds) { (void)deltaSeconds; }
};

}  // namespace QIV::Services
