#pragma once
// Something the keyboard's cursor can stand on and act on that is no button: a control the pointer
// works by dragging or by a press anywhere (the palette swatches' slider). Needs a 2D box collider
// on its object for where it is; the pointer never presses it, so a tap does not act twice.
#include <functional>

#include "engine/Component.h"

namespace game {

class KeyTarget : public engine::Component {
 public:
  KeyTarget() { SetReceivesFrameCalls(false); }
  std::function<void()> action;
  // When it may act (none: whenever its object is shown).
  std::function<bool()> allowedNow;
  bool CanAct() const { return action && (!allowedNow || allowedNow()); }
};

}  // namespace game
