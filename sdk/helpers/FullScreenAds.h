#pragma once
// Full-screen ads (interstitial and rewarded) as the game sees them until a real ad network sits
// behind them: is a placement ready, show it, and the notices a show raises. The process has one
// service; by default it is the "no fill" one, whose placements are never ready. Tests and
// --script install a scripted one.
#include <memory>
#include <string>

#include "engine/Delegate.h"

namespace QIV::Helpers {

class FullScreenAdService {
 public:
  virtual ~FullScreenAdService() = default;
  virtual bool IsReady(const std::string& adId) = 0;
  // False when the show does not start.
  virtual bool Show(const std::string& adId) = 0;
  // Called once per frame by whoever waits for a show: a service whose answers arrive later
  // raises them here.
  virtual void Poll() {}

  engine::Delegate<const std::string&> onShown;
  engine::Delegate<const std::string&> onReward;
  engine::Delegate<const std::string&> onDismissed;
  engine::Delegate<const std::string&> onFailedToShow;
};

// Never ready, never shows.
class NoFillAdService final : public FullScreenAdService {
 public:
  bool IsReady(const std::string&) override { return false; }
  bool Show(const std::string&) override { return false; }
};

// Ready at once; a show plays out on the following polls as its script says.
class ScriptedAdService final : public FullScreenAdService {
 public:
  enum class Script {
    RewardThenDismiss,  // shown, rewarded, dismissed
    DismissOnly,        // shown, dismissed without a reward
    FailToShow,         // the show starts, then a failed-to-show notice
    NeverAnswer,        // the show starts and nothing is ever heard
    NotStarting,        // Show answers false
  };
  explicit ScriptedAdService(Script script) : _script(script) {}
  // "reward", "dismiss", "fail", "silent" or "refuse"; false for anything else.
  static bool Parse(const std::string& text, Script& out);

  bool IsReady(const std::string&) override { return true; }
  bool Show(const std::string& adId) override;
  void Poll() override;
  int Shows() const { return _shows; }

 private:
  Script _script;
  bool _active = false;  // a show is playing
  std::string _showing;
  int _step = 0;  // what the next poll raises
  int _shows = 0;
};

class FullScreenAds {
 public:
  static FullScreenAdService& Service();
  static void Use(std::unique_ptr<FullScreenAdService> service);
  // Back to "no fill".
  static void Reset();
};

}  // namespace QIV::Helpers
