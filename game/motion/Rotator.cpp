/*
 * Keeps one endless Spin routine per object, started by Start and restarted by later enables
 * through SetMovement, which stops the old one first.
 */
#include "game/motion/Rotator.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace game {

void Rotator::Start() {
  _started = true;
  SetMovement(true);
}

void Rotator::OnEnable() {
  // Before Start has run this does nothing, leaving the first spin to Start.
  if (_started) SetMovement(true);
}

void Rotator::SetMovement(bool move) {
  StopRoutine(_routine);
  _routine = {};
  if (move && IsActiveAndEnabled()) _routine = StartRoutine(Spin());
}

engine::Routine Rotator::Spin() {
  float a = randomizeInitialRotation ? engine::Random::Range(0.0f, 360.0f) : 0.0f;
  for (;;) {
    transform().localRotation = a;
    co_await engine::NextFrame{};
    // Kept within one turn so a long session never loses float precision.
    a = std::fmod(a + speed * time().deltaTime(), 360.0f);
    if (!std::isfinite(a)) a = 0;
  }
}

}  // namespace game
