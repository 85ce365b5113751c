#pragma once
// While a popup is up every touch belongs to it; play and buttons read InPopup() (a view of the
// screen stack) and stand still.
#include <cstdint>

#include "engine/ScreenStack.h"

namespace QIV::Popups {

class PopupManager {
 public:
  // The SDK's screens use tags from bit 16 up; the game's stay below.
  static constexpr uint32_t PopupTag = 1u << 16;

  static bool InPopup() { return engine::ScreenStack::Shared().AnyTagged(PopupTag); }
  static void SetInPopup(bool inPopup) {
    if (inPopup) {
      engine::ScreenStack::Shared().Push({&_marker, "Popup", PopupTag, true, nullptr});
    } else {
      engine::ScreenStack::Shared().Remove(&_marker);
    }
  }
  static void ResetForTesting() { engine::ScreenStack::Shared().Remove(&_marker); }

 private:
  static inline const char _marker = 0;
};

}  // namespace QIV::Popups
