#pragma once
// Capsule opening owns the pointer while it runs; other input code checks InGachaOpen, a view of
// the screen stack.
#include "engine/ScreenStack.h"
#include "game/screens/ScreenTags.h"

namespace game {

class GachaOpenManager {
 public:
  static bool InGachaOpen() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::GachaOpen); }
  static void SetInGachaOpen(bool open) {
    if (open) {
      engine::ScreenStack::Shared().Push({&_marker, "GachaOpen", ScreenTags::GachaOpen, true, nullptr});
    } else {
      engine::ScreenStack::Shared().Remove(&_marker);
    }
  }
  static void ResetForTesting() { engine::ScreenStack::Shared().Remove(&_marker); }

 private:
  static inline const char _marker = 0;
};

}  // namespace game
