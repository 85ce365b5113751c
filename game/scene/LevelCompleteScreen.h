#pragma once
// The level-complete line over the board: shown by the menu manager on a win, it leads into the
// next level.
#include "engine/Overlay.h"
#include "game/scene/SceneKit.h"

namespace game {

class MenuManager;

class LevelCompleteScreen {
 public:
  static engine::Overlay& Build(const SceneKit& kit, MenuManager& menu, bool fastAnimations);
};

}  // namespace game
