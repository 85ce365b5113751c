#include "game/input/InputManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "game/input/GameButton.h"
#include "sdk/popups/PopupManager.h"

namespace game {

void InputManager::Awake() {
  _main = this;
  pressedObjects.reserve(HitboxAllocSize);
}

void InputManager::OnDestroy() {
  // A newer manager may have taken the slot in its Awake; it must stay.
  if (_main == this) _main = nullptr;
}

void InputManager::Reset() {
  _main = nullptr;
  _getDown = _getHeld = _getUp = false;
  _lockButtonInput = false;
}

engine::Vec2 InputManager::TouchPosition() {
  if (!_main) return {0, 0};
  engine::Scene& s = _main->scene();
  return s.camera().ScreenToWorldPoint(s.input().PointerPosition());
}

void InputManager::Update() {
  engine::Input& in = input();
  if (QIV::Popups::PopupManager::InPopup()) {
    if (_getHeld) {
      _getHeld = false;
      _getUp = true;
    } else {
      _getUp = false;
    }
    _getDown = false;
    pressedObjects.clear();  // the press ends without firing or letting go of any button
    return;
  }
  // A press held for two frames gives down and held, then held alone, then up alone, then nothing.
  if (_getHeld) {
    _getDown = false;
    if (in.GetPointerHeld()) return;
    _getHeld = false;
    _getUp = true;
    ReleaseButtonsUp();
    return;
  }
  _getUp = false;
  if (in.GetPointerDown() || in.GetPointerHeld()) {
    // A finger still down when a popup closes counts as a new press.
    _getDown = true;
    _getHeld = true;
    PressButtonsDown();
  }
}

int InputManager::FindButtons(GameButton** out) {
  const int hits = scene().OverlapPoint(TouchPosition(), buttonContactFilter, hitboxAlloc.data(), HitboxAllocSize);
  int n = 0;
  for (int i = 0; i < hits; ++i) {
    // Only the top screen's buttons answer, and the rest only while no screen blocks.
    auto* b = hitboxAlloc[static_cast<size_t>(i)]->gameObject().GetComponent<GameButton>();
    if (b && engine::ScreenStack::Shared().Receives(b->gameObject())) out[n++] = b;
  }
  return n;
}

void InputManager::PressButtonsDown() {
  pressedObjects.clear();
  GameButton* found[HitboxAllocSize];
  const int n = FindButtons(found);
  for (int i = 0; i < n; ++i) {
    found[i]->PushDownButton();
    pressedObjects.push_back(found[i]);
  }
  hitboxAlloc.fill(nullptr);
}

void InputManager::ReleaseButtonsUp() {
  for (GameButton* b : pressedObjects) b->LetGo();
  // The lock is read only here, so locked buttons still animate but none fires.
  if (_lockButtonInput) {
    hitboxAlloc.fill(nullptr);
    return;
  }
  GameButton* found[HitboxAllocSize];
  const int n = FindButtons(found);
  // Copy: a button's action may open a screen that presses or clears buttons.
  std::vector<GameButton*> fire;
  for (int i = 0; i < n; ++i) {
    // With A and B pressed and B and C under the release point, only B fires.
    if (std::find(pressedObjects.begin(), pressedObjects.end(), found[i]) != pressedObjects.end()) fire.push_back(found[i]);
  }
  hitboxAlloc.fill(nullptr);
  for (GameButton* b : fire) b->CompleteButtonPress();
}

void InputManager::LockInput(bool shouldLock, float fallbackTime) {
  _lockButtonInput = shouldLock;
  if (!_main) return;
  // An earlier lock's timer must not end a later lock: locked for 5 seconds and again at second 4,
  // input opens at 9, not 5.
  _main->StopRoutine(_main->_unlockRoutine);
  if (shouldLock) _main->_unlockRoutine = _main->StartRoutine(_main->UnlockAfter(fallbackTime));
}

engine::Routine InputManager::UnlockAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  _lockButtonInput = false;
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"InputManager", engine::ResetStage::Game,
                                                           &game::InputManager::Reset};
}  // namespace
