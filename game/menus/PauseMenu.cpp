#include "game/menus/PauseMenu.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/screens/ScreenTags.h"

namespace game {

void PauseMenu::Pause() {
  if (_paused) return;
  _paused = true;
  _wasTimeScale = scene().time().timeScale();
  scene().time().SetTimeScale(0);
  if (screen) {
    screen->Show();
  } else {
    engine::ScreenStack::Shared().Push({this, "Paused", ScreenTags::Pause, true, nullptr, {}});
  }
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  scene().time().SetTimeScale(_wasTimeScale);
  if (screen) screen->Hide();
  engine::ScreenStack::Shared().Remove(this);
}

void PauseMenu::Update() {
  if (input().GetKeyDown(engine::Key::Escape)) {
    engine::ScreenStack& stack = engine::ScreenStack::Shared();
    const engine::ScreenStack::Entry* top = stack.Top();
    // A screen with a way back (settings, the collection, an opened capsule, an ad come up over
    // the pause) closes instead; the pause itself on top quits.
    if (_paused && top && top->owner == this) {
      _quit = true;
    } else if (!stack.Back()) {
      if (_paused) {
        _quit = true;
      } else {
        Pause();
      }
    }
    return;
  }
  // Enter or Space resume as a click does.
  if (_paused && (input().GetKeyDown(engine::Key::Enter) || input().GetKeyDown(engine::Key::Space))) {
    Resume();
    return;
  }
  // The engine's pointer, not the button router: the pause is the top screen and owns the click.
  if (_paused && input().GetPointerDown()) Resume();
}

}  // namespace game
