#pragma once
// The level-end screen over the board: on a win its title, the counted matches and Next Level;
// for a loss shown by the menu (one test group) the same panel with Continue and Retry, or Retry.
#include "engine/Overlay.h"
#include "game/scene/SceneKit.h"

namespace game {

class MenuManager;
class GameLoseManager;

class LevelCompleteScreen {
 public:
  static engine::Overlay& Build(const SceneKit& kit, MenuManager& menu, GameLoseManager& lose, bool fastAnimations);
};

}  // namespace game
