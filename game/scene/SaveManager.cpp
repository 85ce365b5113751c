#include "game/scene/SaveManager.h"

#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "sdk/saving/QIVSave.h"

namespace game {

void SaveManager::Start() {
  // Whatever the first frame repairs or builds is one commit.
  QIV::Saving::QIVSave::Transaction commit;
  LoadGameState();
  LoadMenuState();
}

void SaveManager::LoadGameState() {
  bool restored = false;
  if (boardBuilder) boardBuilder->LoadPuzzle(restored);
  if (restored && boardInput && !boardInput->LoadHand()) boardInput->RebuildHandFromBoard();
  if (boardInput) boardInput->CheckForGameOver(false);
  if (menuManager) menuManager->LoadMenuState();
}

void SaveManager::SaveGameState() {
  if (boardBuilder) boardBuilder->SavePuzzle();
  if (boardInput) boardInput->SaveHand();
}

void SaveManager::LoadMenuState() {
  if (menuManager) menuManager->LoadMenuState();
}

}  // namespace game
