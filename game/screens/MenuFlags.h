#pragma once
// The menu state every button and play handler may read, below the menu manager that changes it:
// whether a menu is up and which menu screen the game is on, both read from the menu flow (and a
// pause counts as a menu too).
#include "engine/ProcessState.h"
#include "engine/ScreenStack.h"
#include "game/screens/MenuFlow.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/ScreenTags.h"

namespace game {

class MenuFlags {
 public:
  static bool InMenu() {
    return MenuFlow::Shared().InMenu() || engine::ScreenStack::Shared().AnyTagged(ScreenTags::Pause);
  }
  static MenuScreen State() { return MenuFlow::Shared().Screen(); }
  // Whether boards use the collection (only collected icons); the menu manager decides it from the
  // test groups, the tile lookup reads it.
  static bool UseCollection() { return _useCollection; }
  static void SetUseCollection(bool use) { _useCollection = use; }
  static void Reset() {
    MenuFlow::Shared().Reset();
    _useCollection = true;
  }

 private:
  static inline bool _useCollection = true;
};

// No source file of its own: the flags register beside their definition here.
inline const engine::ProcessState::Registration kMenuFlagsReset{"MenuFlags", engine::ResetStage::Game,
                                                                &MenuFlags::Reset};

}  // namespace game
