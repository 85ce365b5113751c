#pragma once
// One wait for a rewarded show, shared by every placement (continue, doubled matches, an extra
// capsule): it shows the ad and ends with what happened.
//   Rewarded: the reward notice came before the dismissal.
//   Closed:   dismissed without a reward.
//   Failed:   the show did not start, a failed-to-show notice came, nothing was shown within
//             ShowTimeoutSeconds, or a shown ad did not end within ShownTimeoutSeconds (real time).
#include <string>

#include "engine/Routine.h"
#include "sdk/helpers/FullScreenAds.h"

namespace QIV::Helpers {

enum class RewardedResult { Rewarded, Closed, Failed };

class RewardedWait {
 public:
  static constexpr float ShowTimeoutSeconds = 5;
  static constexpr float ShownTimeoutSeconds = 120;

  // A routine to run (co_await) from a component's routine; `result` is set when it ends.
  static engine::Routine Run(FullScreenAdService& service, std::string adId, RewardedResult& result);
};

}  // namespace QIV::Helpers
