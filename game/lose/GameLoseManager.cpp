#include "game/lose/GameLoseManager.h"

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "game/progression/StreakManager.h"
#include "sdk/saving/QIVSave.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

bool GameLoseManager::InGameLost() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::GameLost); }

void GameLoseManager::ResetForTesting() { _continuesLeft = _maxContinues; }

engine::Overlay* GameLoseManager::PromptScreen() const {
  return gameOverPromptUI ? gameOverPromptUI->GetComponent<engine::Overlay>() : nullptr;
}

void GameLoseManager::SetGameOver() {
  if (engine::Overlay* screen = PromptScreen()) {
    screen->Show();
  } else {
    engine::ScreenStack::Shared().Push({&_lostMarker, "GameLost", ScreenTags::GameLost, true, gameOverPromptUI});
    if (gameOverPromptUI) gameOverPromptUI->SetActive(true);
  }
  if (gameOverPromptPuffer) gameOverPromptPuffer->PuffIn(0);
  if (gameOverSound) gameOverSound->PlayRandom();
}

void GameLoseManager::PressRetry() {
  QIV::Saving::QIVSave::Transaction commit;  // the cleared streaks and the new deal land together
  StreakManager::LoseStreak();
  UndoGameOverScreen();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(0);
}

void GameLoseManager::HideGameOverButtons() {
  if (gameOverPromptUI) gameOverPromptUI->SetActive(false);
}

void GameLoseManager::UndoGameOverScreen() {
  HideGameOverButtons();
  if (engine::Overlay* screen = PromptScreen()) screen->Hide();
  engine::ScreenStack::Shared().Remove(&_lostMarker);
}

}  // namespace game
