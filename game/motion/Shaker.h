#pragma once
// Jitters its object: random steps inside a circle of `amplitude` (and, with shakeRotation, random
// turns), one every `frequency` seconds, then one step back to the origin. Targets are absolute,
// so a shaken object rests at its parent's origin (with useLocalPosition). With useOffShoot each
// step carries on a little of the previous step's motion.
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class Shaker : public engine::Component {
 public:
  Shaker() { SetReceivesFrameCalls(false); }
  bool useLocalPosition = true;
  float defaultDuration = 0.5f;
  float amplitude = 0.1f;
  float frequency = 0.05f;  // seconds per step
  engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  bool shakeRotation = false;
  float rotationAmplitude = 5;  // degrees
  bool useOffShoot = false;
  engine::AnimationCurve offshootCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);

  float DefaultDuration() const { return defaultDuration; }
  // overrideDuration above 0 replaces the default length. A frequency at or below 0 does only the
  // return step.
  engine::RoutineHandle Shake(float overrideDuration);
  // Velocity of one step from initialPosition to targetPosition (0 for a step of no length).
  engine::Vec3 GetVelocity(engine::Vec3 initialPosition, engine::Vec3 targetPosition) const;
  bool Shaking() const { return IsRoutineRunning(_routine); }
  // Steps taken by the running or last shake, the return step included.
  int StepCount() const { return _steps; }

 private:
  engine::Routine ShakeRoutine(float total);
  engine::Routine Step(engine::Vec3 target, float targetAngle);
  engine::Vec3 Current() const;
  void Place(engine::Vec3 p);
  engine::Vec3 _previousVelocity;
  engine::RoutineHandle _routine;
  int _steps = 0;
};

}  // namespace game
