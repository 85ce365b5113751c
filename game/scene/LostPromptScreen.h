#pragma once
// "Out of room!" with its retry button: the lost state's screen. It stays on the stack while a
// continue hides its buttons, and leaves when play goes on.
#include "engine/Overlay.h"
#include "game/scene/SceneKit.h"

namespace game {

class GameLoseManager;
class GameButton;

class LostPromptScreen {
 public:
  struct Built {
    engine::Overlay* screen = nullptr;
    GameButton* retryButton = nullptr;     // of the set without a continue
    GameButton* continueButton = nullptr;  // of the set with one
    GameButton* undoButton = nullptr;      // below the prompt: takes back the move that lost
  };
  static Built Build(const SceneKit& kit, GameLoseManager& lose, bool fastAnimations);
};

}  // namespace game
