#pragma once
// A hidden swipe recogniser on the popup. Each press that starts on it and ends anywhere is one
// swipe: right (1,0), left (-1,0), up (0,1), down (0,-1), or (0,0) for a press without movement.
// The last swipes are kept (one more than the passcode holds); CheckPasscode tells whether they
// end with the passcode. An empty passcode never matches.
#include <vector>

#include "engine/Math.h"

namespace QIV::Popups {

struct SwipeStep {
  int x = 0, y = 0;
  bool operator==(const SwipeStep&) const = default;
};

class PopupCodeButton {
 public:
  std::vector<SwipeStep> passcode;  // configured

  // Screen or world points: only the direction counts.
  void OnPointerDown(engine::Vec2 position);
  void OnPointerUp(engine::Vec2 position);
  bool InPress() const { return _inPress; }
  bool CheckPasscode() const;
  void ClearCodeQueue() { pastSwipes.clear(); }
  // The swipe a press from `from` to `to` records.
  static SwipeStep SwipeOf(engine::Vec2 from, engine::Vec2 to);

  engine::Vec2 basePosition;
  std::vector<SwipeStep> pastSwipes;  // oldest first

 private:
  bool _inPress = false;
};

}  // namespace QIV::Popups
