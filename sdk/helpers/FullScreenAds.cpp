/*
 * Keeps the process's one full-screen ad service, putting the no-fill one in the empty slot on
 * demand, and plays out the scripted service's shows. Show only records the placement and rewinds
 * the step. The notices come from later Poll calls, at most one per call, so a show advances only
 * while somebody polls.
 */
#include "sdk/helpers/FullScreenAds.h"

namespace QIV::Helpers {

namespace {
std::unique_ptr<FullScreenAdService>& Holder() {
  static std::unique_ptr<FullScreenAdService> service;
  return service;
}
}  // namespace

FullScreenAdService& FullScreenAds::Service() {
  // Also reached after Reset or Use(nullptr). A reference got earlier from Service() dangles once
  // the held service is replaced.
  if (!Holder()) Holder() = std::make_unique<NoFillAdService>();
  return *Holder();
}

void FullScreenAds::Use(std::unique_ptr<FullScreenAdService> service) { Holder() = std::move(service); }
void FullScreenAds::Reset() { Holder().reset(); }

bool ScriptedAdService::Parse(const std::string& text, Script& out) {
  if (text == "reward") out = Script::RewardThenDismiss;
  else if (text == "dismiss") out = Script::DismissOnly;
  else if (text == "fail") out = Script::FailToShow;
  else if (text == "silent") out = Script::NeverAnswer;
  else if (text == "refuse") out = Script::NotStarting;
  else return false;
  return true;
}

bool ScriptedAdService::Show(const std::string& adId) {
  if (_script == Script::NotStarting || _active) return false;
  _active = true;
  _showing = adId;
  _step = 0;
  ++_shows;
  return true;
}

void ScriptedAdService::Poll() {
  if (!_active) return;
  // A copy, because a handler of onDismissed or onFailedToShow may call Show, which overwrites
  // _showing.
  const std::string id = _showing;
  const int step = _step++;
  switch (_script) {
    case Script::RewardThenDismiss:
      if (step == 0) onShown.Raise(id);
      if (step == 1) onReward.Raise(id);
      if (step == 2) {
        // Cleared before the notice, since Show refuses while a show is active.
        _active = false;
        onDismissed.Raise(id);
      }
      break;
    case Script::DismissOnly:
      if (step == 0) onShown.Raise(id);
      if (step == 1) {
        _active = false;
        onDismissed.Raise(id);
      }
      break;
    case Script::FailToShow:
      _active = false;
      onFailedToShow.Raise(id);
      break;
    case Script::NeverAnswer:
    case Script::NotStarting:
      break;
  }
}

}  // namespace QIV::Helpers
