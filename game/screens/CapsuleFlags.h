#pragma once
// Whether a capsule opening is on screen, for buttons and play handlers below the capsule code
// (a view of the screen stack, like MenuFlags::InMenu). GachaOpenManager::InGachaOpen is the same.
#include "engine/ScreenStack.h"
#include "game/screens/ScreenTags.h"

namespace game {

struct CapsuleFlags {
  static bool InGachaOpen() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::GachaOpen); }
};

}  // namespace game
