/*
 * Times a press from pointer down to pointer up and triggers on release, so holding on, however
 * long, raises nothing until the press ends.
 */
#include "sdk/popups/PopupLongPressCodeButton.h"

#include "engine/Log.h"

namespace QIV::Popups {

void PopupLongPressCodeButton::OnPointerDown(double now) {
  engine::Log::Debug("PopupLongPressCodeButton", "Long Press");
  _inPress = true;
  _prevPressTime = now;
}

void PopupLongPressCodeButton::OnPointerUp(double now) {
  engine::Log::Debug("PopupLongPressCodeButton", "Long Press End");
  if (_inPress && now - _prevPressTime > static_cast<double>(secondsDelay)) Trigger();
  _inPress = false;
}

}  // namespace QIV::Popups
