/*
 * Turns the ad service's four notices into one result. It subscribes before calling Show, so a
 * notice sent during Show is not lost, then polls once a frame, first for the ad to appear and
 * then for it to end.
 */
#include "sdk/helpers/RewardedWait.h"

#include <chrono>

namespace QIV::Helpers {

// The service and result are held by reference across frames and must outlive the routine; adId is
// taken by value for the same reason. Notices for other ad ids are ignored.
engine::Routine RewardedWait::Run(FullScreenAdService& service, std::string adId, RewardedResult& result) {
  bool shown = false, rewarded = false, dismissed = false, failed = false;
  auto a = service.onShown.Subscribe([&](const std::string& id) { shown = shown || id == adId; });
  auto b = service.onReward.Subscribe([&](const std::string& id) { rewarded = rewarded || id == adId; });
  auto c = service.onDismissed.Subscribe([&](const std::string& id) { dismissed = dismissed || id == adId; });
  auto d = service.onFailedToShow.Subscribe([&](const std::string& id) { failed = failed || id == adId; });
  // Set first, so every early co_return below leaves Failed.
  result = RewardedResult::Failed;
  if (!service.Show(adId)) co_return;
  // Real time: an ad covers the game, whose clock may stand still meanwhile.
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  const auto seconds = [&] { return std::chrono::duration<float>(Clock::now() - started).count(); };
  // A dismissal also ends this wait, in case it arrives without a shown notice.
  while (!shown && !failed && !dismissed) {
    if (seconds() > ShowTimeoutSeconds) co_return;
    co_await engine::NextFrame{};
    service.Poll();
  }
  if (failed && !shown) co_return;
  const auto shownAt = Clock::now();
  while (!dismissed && !failed) {
    if (std::chrono::duration<float>(Clock::now() - shownAt).count() > ShownTimeoutSeconds) co_return;
    co_await engine::NextFrame{};
    service.Poll();
  }
  if (rewarded) {
    result = RewardedResult::Rewarded;
  } else if (dismissed) {
    result = RewardedResult::Closed;
  }
}

}  // namespace QIV::Helpers
