#include "game/menus/MenuManager.h"

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "game/screens/ScreenTags.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

bool MenuManager::InMenu() { return MenuFlags::InMenu(); }

void MenuManager::SetInMenu(bool inMenu, MenuScreen screen) {
  engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (inMenu) {
    stack.Push({&_menuMarker, "Menu", ScreenTags::Menu, true, nullptr});
  } else {
    stack.RemoveTagged(ScreenTags::Menu);
  }
  MenuFlags::SetState(screen);
}

void MenuManager::ResetForTesting() {
  _inGameWin = _inGameLose = false;
  MenuFlags::Reset();
  MenuFlags::SetUseCollection(true);
}

void MenuManager::UpdateCollectionView() {
  MenuFlags::SetUseCollection(!QIV::Helpers::QIVAnalytics::Shared().TestTagContains(",gf02,"));
}

void MenuManager::DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) {
  _inGameWin = true;
  _inGameLose = false;
  MenuFlags::SetState(MenuScreen::GameWin);
  if (titleText) titleText->text = "<b>LEVEL COMPLETE</b>\n" + std::to_string(totalMatches) + " matches";
  if (levelCompleteScreen) {
    levelCompleteScreen->Show();
  } else {
    SetInMenu(true, MenuScreen::GameWin);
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
  QIVSave::Transaction commit;  // the new board and the closed menu land together
  StopRoutine(_next);
  _inGameWin = _inGameLose = false;
  CloseMenu();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(1);
  SaveMenuState();
}

void MenuManager::CloseMenu() {
  if (levelCompleteScreen) levelCompleteScreen->Hide();
  SetInMenu(false, MenuScreen::None);
}

void MenuManager::SaveMenuState() {
  QIVSave::SaveJsonObject(MenuSaveKey, MenuSaveData{InMenu(), _inGameWin, _inGameLose, static_cast<int32_t>(MenuFlags::State())});
}

void MenuManager::LoadMenuState() {
  const MenuSaveData d = QIVSave::LoadJsonObject(MenuSaveKey, MenuSaveData{});
  if (d.inGameWin) {
    DisplayLevelComplete(BoardBuilder::TotalMatches(), false, false);
  }
}

}  // namespace game
