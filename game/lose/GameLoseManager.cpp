#include "game/lose/GameLoseManager.h"

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

void GameLoseManager::ResetForTesting() {
  _inGameLost = false;
  _continuesLeft = _maxContinues;
}

void GameLoseManager::SetGameOver() {
  _inGameLost = true;
  if (gameOverPromptUI) gameOverPromptUI->SetActive(true);
  if (gameOverPromptPuffer) gameOverPromptPuffer->PuffIn(0);
  if (gameOverSound) gameOverSound->PlayRandom();
}

void GameLoseManager::PressRetry() {
  UndoGameOverScreen();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(0);
}

void GameLoseManager::HideGameOverButtons() {
  if (gameOverPromptUI) gameOverPromptUI->SetActive(false);
}

void GameLoseManager::UndoGameOverScreen() {
  HideGameOverButtons();
  _inGameLost = false;
}

}  // namespace game
