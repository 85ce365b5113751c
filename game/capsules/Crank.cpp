/*
 * Animates the crank by routine: both public turns go through Begin, which stops the running turn
 * and starts Turn with their own duration and extra angle.
 */
#include "game/capsules/Crank.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

float Crank::NextRotation(float currentRotation) { return std::floor(currentRotation / 360.0f) * 360.0f - 360.0f; }

engine::RoutineHandle Crank::TurnCrank() { return Begin(defaultDuration, 0); }
engine::RoutineHandle Crank::FinishCrankTurn() { return Begin(completeDuration, finalCrankExtra); }

engine::RoutineHandle Crank::Begin(float duration, float extra) {
  StopRoutine(_routine);
  _routine = {};
  if (!IsActiveAndEnabled()) return {};
  _routine = StartRoutine(Turn(duration, extra));
  return _routine;
}

engine::Routine Crank::Turn(float duration, float extra) {
  // Brought into one positive turn first, since fmod keeps the sign: the -315 left by a 45 degree
  // finish becomes 45, and NextRotation then gives -360.
  float a0 = std::fmod(transform().localRotation, 360.0f);
  if (a0 < 0) a0 += 360.0f;
  const float a1 = NextRotation(a0) + extra;
  transform().localRotation = a0;
  if (duration > 0) {
    for (float t = 0; t < 1;) {
      co_await engine::NextFrame{};
      t += time().deltaTime() / duration;
      if (t >= 1) break;
      transform().localRotation = a0 + (a1 - a0) * std::clamp(crankCurve.Evaluate(t), 0.0f, 1.0f);
    }
  }
  transform().localRotation = a1;
}

}  // namespace game
