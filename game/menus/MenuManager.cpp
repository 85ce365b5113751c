#include "game/menus/MenuManager.h"

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

void MenuManager::SetInMenu(bool inMenu, MenuScreen screen) {
  _inMenu = inMenu;
  _menuState = screen;
}

void MenuManager::ResetForTesting() {
  _inMenu = _inGameWin = _inGameLose = false;
  _menuState = MenuScreen::None;
  _useCollection = true;
}

void MenuManager::DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) {
  _inMenu = true;
  _inGameWin = true;
  _inGameLose = false;
  _menuState = MenuScreen::GameWin;
  if (titleText) {
    titleText->text = "<b>LEVEL COMPLETE</b>\n" + std::to_string(totalMatches) + " matches";
    titleText->gameObject().SetActive(true);
  }
  if (titlePuffer) titlePuffer->PuffIn(0);
  if (delay && levelCompleteSound) levelCompleteSound->PlayRandom();
  SaveMenuState();
  StopRoutine(_next);
  _next = StartRoutine(NextLevelAfter(delay ? levelCompleteSeconds : levelCompleteSeconds / 2));
}

engine::Routine MenuManager::NextLevelAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  LoadNewLevel();
}

void MenuManager::LoadNewLevel() {
  StopRoutine(_next);
  _inGameWin = _inGameLose = false;
  CloseMenu();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(1);
  SaveMenuState();
}

void MenuManager::CloseMenu() {
  _inMenu = false;
  _menuState = MenuScreen::None;
  if (titleText) titleText->gameObject().SetActive(false);
}

void MenuManager::SaveMenuState() {
  QIVSave::SaveJsonObject(MenuSaveKey, MenuSaveData{_inMenu, _inGameWin, _inGameLose, static_cast<int32_t>(_menuState)});
}

void MenuManager::LoadMenuState() {
  const MenuSaveData d = QIVSave::LoadJsonObject(MenuSaveKey, MenuSaveData{});
  if (d.inGameWin) {
    DisplayLevelComplete(BoardBuilder::TotalMatches(), false, false);
  }
}

}  // namespace game
