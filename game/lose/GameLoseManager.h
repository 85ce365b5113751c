#pragma once
// The lost state: seven unmatched tiles stop play and offer a retry of the same level (same
// shape, new icon placement). Continues join when rewarded ads exist.
#include "engine/Component.h"
#include "game/play/LoseScreens.h"
#include "engine/Overlay.h"
#include "engine/TextRenderer.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class BoardBuilder;
class Puffer;
class GameButton;

class GameLoseManager : public engine::Component, public LoseScreens {
 public:
  // Acts on calls and its first frame only.
  GameLoseManager() { SetReceivesFrameCalls(false); }
  BoardBuilder* boardBuilder = nullptr;
  engine::GameObject* gameOverPromptUI = nullptr;  // "Out of room" and the retry button
  Puffer* gameOverPromptPuffer = nullptr;
  const QIV::EngineHelpers::SoundGroup* gameOverSound = nullptr;

  // A view of the screen stack: the lost state is on it (its prompt may be hidden meanwhile).
  static bool InGameLost();
  static int ContinuesLeft() { return _continuesLeft; }
  static void ResetGameLoseStats() { _continuesLeft = _maxContinues; }
  static void ResetForTesting();

  void SetGameOver() override;
  void PressRetry();
  void HideGameOverButtons() override;
  void UndoGameOverScreen() override;
  void HideBottomButtons() {}
  void ShowBottomButtons() override {}
  void ResetForNewPuzzle() override { ResetGameLoseStats(); }

 private:
  // The lost state's entry when the prompt has no screen of its own.
  static inline const char _lostMarker = 0;
  engine::Overlay* PromptScreen() const;
  static inline int _maxContinues = 1;
  static inline int _continuesLeft = 1;
};

}  // namespace game
