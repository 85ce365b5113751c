#pragma once
// A hidden long-press recogniser on the popup: a press held longer than secondsDelay (game time)
// raises onCodeTriggered when it ends.
#include <functional>

namespace QIV::Popups {

class PopupLongPressCodeButton {
 public:
  int secondsDelay = 3;                   // configured
  std::function<void()> onCodeTriggered;  // configured

  void OnPointerDown(double now);
  void OnPointerUp(double now);
  void Trigger() {
    if (onCodeTriggered) onCodeTriggered();
  }
  bool InPress() const { return _inPress; }

 private:
  double _prevPressTime = 0;
  bool _inPress = false;
};

}  // namespace QIV::Popups
