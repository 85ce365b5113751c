#pragma once
// The level-end screen over the board: on a win its title, the counted matches, the capsule
// progress (slider, three stars, what is left to the next capsule), the main button (Claim
// Reward or Next Level) and the doubled-matches offer;
// for a loss shown by the menu (one test group) the same panel with Continue and Retry, or Retry.
#include "engine/Overlay.h"
#include "game/scene/SceneKit.h"

namespace game {

class MenuManager;
class GameButton;
class GameLoseManager;

class LevelCompleteScreen {
 public:
  // iconFont draws the capsule stars (0: the default font's placeholder).
  // lostUndo, when given, receives the loss's Undo button (the power-ups give it its action).
  static engine::Overlay& Build(const SceneKit& kit, MenuManager& menu, GameLoseManager& lose, bool fastAnimations,
                                engine::FontId iconFont = 0, GameButton** lostUndo = nullptr);
};

}  // namespace game
