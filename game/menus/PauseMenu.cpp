#include "game/menus/PauseMenu.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/input/InputManager.h"
#include "game/menus/MenuManager.h"

namespace game {

void PauseMenu::Pause() {
  if (_paused) return;
  _paused = true;
  _wasInMenu = MenuManager::InMenu();
  _wasScreen = MenuManager::MenuState();
  _wasTimeScale = scene().time().timeScale();
  MenuManager::SetInMenu(true, _wasScreen);
  scene().time().SetTimeScale(0);
  if (label) label->gameObject().SetActive(true);
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  MenuManager::SetInMenu(_wasInMenu, _wasScreen);
  scene().time().SetTimeScale(_wasTimeScale);
  if (label) label->gameObject().SetActive(false);
}

void PauseMenu::Update() {
  if (input().GetKeyDown(engine::Key::Escape)) {
    if (_paused) {
      _quit = true;
    } else {
      Pause();
    }
    return;
  }
  if (_paused && InputManager::GetDown()) Resume();
}

}  // namespace game
