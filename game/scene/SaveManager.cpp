#include "game/scene/SaveManager.h"

#include "engine/Log.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/scene/DailyPlay.h"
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
  // An emptied board is only ever saved together with its level-complete screen, which leads on
  // to the next level. Without it (a save from before wins were one commit, or an edited one)
  // nothing could be tapped: build the puzzle of the stored level instead.
  // A won daily's empty board waits for its level to come back (the daily's own start does that).
  if (restored && boardBuilder && boardBuilder->HasBoard() && boardBuilder->Board().BoardEmpty() &&
      !MenuManager::InGameWin() && !DailyPlay::InPlay()) {
    engine::Log::Warning("SaveManager", "the saved board is empty and no level-complete screen was saved; "
                                        "building the puzzle of the current level");
    boardBuilder->CreateNewPuzzle(0);
  }
}

void SaveManager::SaveGameState() {
  if (boardBuilder) boardBuilder->SavePuzzle();
  if (boardInput) boardInput->SaveHand();
}

void SaveManager::LoadMenuState() {
  if (menuManager) menuManager->LoadMenuState();
}

}  // namespace game
