/*
 * Runs a shake as one coroutine: Shake replaces any running routine, ShakeRoutine picks random
 * targets and awaits Step for each, and Step eases the transform there over frames. A step starts
 * from wherever the transform then is, and leaves its velocity in _previousVelocity for the next
 * one.
 */
#include "game/motion/Shaker.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/motion/AngleBlend.h"

namespace game {

engine::Vec3 Shaker::Current() const {
  return useLocalPosition ? transform().localPosition : transform().position();
}

void Shaker::Place(engine::Vec3 p) {
  if (useLocalPosition) {
    transform().localPosition = p;
  } else {
    transform().SetPosition(p);
  }
}

engine::Vec3 Shaker::GetVelocity(engine::Vec3 initialPosition, engine::Vec3 targetPosition) const {
  if (!(frequency > 0)) return {};
  return (targetPosition - initialPosition) * (1.0f / frequency);
}

engine::RoutineHandle Shaker::Shake(float overrideDuration) {
  StopRoutine(_routine);
  _routine = {};
  if (!IsActiveAndEnabled()) return {};
  _steps = 0;
  _previousVelocity = {};
  const float total = overrideDuration > 0 ? overrideDuration : defaultDuration;
  _routine = StartRoutine(ShakeRoutine(total));
  return _routine;
}

engine::Routine Shaker::ShakeRoutine(float total) {
  if (frequency > 0 && std::isfinite(total)) {
    // Counted, not subtracted: a long shake with a short step must not drift by rounding.
    const float count = std::ceil(total / frequency - 1.0f - 1e-4f);
    // One step is held back for the return: 0.5 s at 0.05 s gives ceil(8.9999) = 9 random steps.
    // The 1e-4 absorbs a quotient rounded just above a whole number, and the cap keeps the cast
    // within int.
    const int steps = count > 0 ? static_cast<int>(std::min(count, 100000.0f)) : 0;
    for (int i = 0; i < steps; ++i) {
      float x = 0, y = 0;
      // Redraws points outside the unit circle, which spreads targets evenly over the disc instead
      // of crowding the diagonals.
      do {
        x = engine::Random::Range(-1.0f, 1.0f);
        y = engine::Random::Range(-1.0f, 1.0f);
      } while (x * x + y * y > 1.0f);
      const float angle = shakeRotation ? engine::Random::Range(-rotationAmplitude, rotationAmplitude) : 0.0f;
      co_await Step(engine::Vec3{x, y, 0} * amplitude, angle);
    }
  }
  co_await Step({0, 0, 0}, 0);
}

engine::Routine Shaker::Step(engine::Vec3 target, float targetAngle) {
  ++_steps;
  const engine::Vec3 start = Current();
  const float startAngle = transform().localRotation;
  if (frequency > 0) {
    float t = 0;
    while (t < 1) {
      const float c = engine::Clamp01(curve.Evaluate(t));
      engine::Vec3 p = engine::Lerp(start, target, c);
      if (useOffShoot) {
        const engine::Vec3 carried = start + _previousVelocity * t;
        p = engine::Lerp(p, carried, engine::Clamp01(offshootCurve.Evaluate(t)));
      }
      Place(p);
      transform().localRotation = BlendAngle(startAngle, targetAngle, c);
      co_await engine::NextFrame{};
      t += time().deltaTime() / frequency;
    }
  }
  // The loop leaves without placing once t reaches 1, so this lands exactly on the target; at
  // frequency 0 it is the whole step.
  Place(target);
  transform().localRotation = targetAngle;
  _previousVelocity = GetVelocity(start, target);
}

}  // namespace game
