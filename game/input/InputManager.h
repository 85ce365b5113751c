#pragma once
// Turns the pointer (mouse or first touch, unified by the engine) into three per-frame flags and a
// world position, and drives every GameButton: pressed down under the pointer, fired when the
// pointer is released over the same button. While a popup is up all input is swallowed.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class GameButton;

class InputManager : public engine::Component {
 public:
  static constexpr int HitboxAllocSize = 15;
  // Before every other per-frame handler, so play code polls this frame's flags.
  int ExecutionOrder() const override { return -100; }

  static InputManager* Main() { return _main; }
  static bool GetDown() { return _getDown; }
  static bool GetHeld() { return _getHeld; }
  static bool GetUp() { return _getUp; }
  // The pointer's screen point turned into a world point through the main camera.
  static engine::Vec2 TouchPosition();
  static void LockInput(bool shouldLock, float fallbackTime);
  static bool ButtonInputLocked() { return _lockButtonInput; }
  static void Reset();

  // Layers whose colliders count as buttons (layer 0, where buttons live by default).
  uint32_t buttonContactFilter = 1u;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PressButtonsDown();
  void ReleaseButtonsUp();
  engine::Routine UnlockAfter(float seconds);
  int FindButtons(GameButton** out);

  static inline InputManager* _main = nullptr;
  static inline bool _getDown = false, _getHeld = false, _getUp = false;
  static inline bool _lockButtonInput = false;
  std::array<engine::Collider2D*, HitboxAllocSize> hitboxAlloc{};
  std::vector<GameButton*> pressedObjects;
  engine::RoutineHandle _unlockRoutine;
};

}  // namespace game
