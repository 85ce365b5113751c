#pragma once
// "Paused" over everything: Escape shows it (the clock stops), a click goes on, Escape again quits.
#include "game/scene/SceneKit.h"

namespace game {

class PauseMenu;

class PauseScreen {
 public:
  static PauseMenu& Build(const SceneKit& kit);
};

}  // namespace game
