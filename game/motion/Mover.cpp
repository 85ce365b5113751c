#include "game/motion/Mover.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/motion/AngleBlend.h"

namespace game {

engine::Vec3 Mover::Current() const {
  return useLocalPosition ? transform().localPosition : transform().position();
}

void Mover::Place(engine::Vec3 position) {
  if (useLocalPosition) {
    transform().localPosition = position;
  } else {
    transform().SetPosition(position);
  }
}

engine::RoutineHandle Mover::SetPosition(engine::Vec3 position, bool immediate, bool adjustSizing) {
  // A hand laid out again after every move asks each tile for the move it is already making.
  if (!immediate && _targetParent == transform().parent() && _target == position && _targetSizing == adjustSizing &&
      IsRoutineRunning(_routine)) {
    return _routine;
  }
  StopRoutine(_routine);
  _routine = {};
  if (IsActiveAndEnabled() && !immediate) {
    if (!(duration > 0)) {  // no time to move in: the end of the move at once
      Place(position);
      transform().localRotation = 0;
      if (adjustSizing) transform().localScale = {1, 1, 1};
      return {};
    }
    _target = position;
    _targetParent = transform().parent();
    _targetSizing = adjustSizing;
    _routine = StartRoutine(Move(position, adjustSizing));
    return _routine;
  }
  Place(position);
  return {};
}

engine::Routine Mover::Move(engine::Vec3 target, bool adjustSizing) {
  // The start pose is captured once. An angle of 270 wraps to -90, so halfway along the object
  // stands at -45.
  const engine::Vec3 start = Current();
  // Upright by the shorter way round.
  const float startAngle = WrapAngle180(transform().localRotation);
  const engine::Vec3 startScale = transform().localScale;
  float t = 0;
  while (t < 1) {
    // Clamped, so a curve that overshoots cannot carry the object past the target.
    const float c = engine::Clamp01(curve.Evaluate(t));
    Place(engine::Lerp(start, target, c));
    transform().localRotation = BlendAngle(startAngle, 0, c);
    if (adjustSizing) transform().localScale = engine::Lerp(startScale, engine::Vec3{1, 1, 1}, c);
    co_await engine::NextFrame{};
    t += time().deltaTime() / duration;
  }
  Place(target);
  transform().localRotation = 0;
  if (adjustSizing) transform().localScale = {1, 1, 1};
}

}  // namespace game
