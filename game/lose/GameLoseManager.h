#pragma once
// The lost state: seven unmatched tiles stop play and offer a retry of the same level (same
// shape, new icon placement). Continues join when rewarded ads exist.
#include "engine/Component.h"
#include "engine/TextRenderer.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class BoardBuilder;
class Puffer;
class GameButton;

class GameLoseManager : public engine::Component {
 public:
  // Acts on calls and its first frame only.
  GameLoseManager() { SetReceivesFrameCalls(false); }
  BoardBuilder* boardBuilder = nullptr;
  engine::GameObject* gameOverPromptUI = nullptr;  // "Out of room" and the retry button
  Puffer* gameOverPromptPuffer = nullptr;
  const QIV::EngineHelpers::SoundGroup* gameOverSound = nullptr;

  static bool InGameLost() { return _inGameLost; }
  static int ContinuesLeft() { return _continuesLeft; }
  static void ResetGameLoseStats() { _continuesLeft = _maxContinues; }
  static void ResetForTesting();

  void SetGameOver();
  void PressRetry();
  void HideGameOverButtons();
  void UndoGameOverScreen();
  void HideBottomButtons() {}
  void ShowBottomButtons() {}

 private:
  static inline bool _inGameLost = false;
  static inline int _maxContinues = 1;
  static inline int _continuesLeft = 1;
};

}  // namespace game
