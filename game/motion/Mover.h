#pragma once
// Slides its object to a position, turning it upright and, on request, growing it to full size.
// Minimal form: the move the tile display needs (immediate or timed along `curve`).
//
// A new SetPosition stops the move in progress, unless it asks for the very move that is running
// (same target under the same parent), which goes on. Inactive movers and immediate requests set
// the position at once and leave rotation and scale alone.
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class Mover : public engine::Component {
 public:
  // Driven by timed routines only: no per-frame call needed.
  Mover() { SetReceivesFrameCalls(false); }
  bool useLocalPosition = true;
  float duration = 0.25f;
  engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  float Duration() const { return duration; }

  // The running move, or an invalid handle when the position was set at once.
  engine::RoutineHandle SetPosition(engine::Vec3 position, bool immediate, bool adjustSizing);
  bool Moving() const { return IsRoutineRunning(_routine); }

 private:
  engine::Routine Move(engine::Vec3 target, bool adjustSizing);
  void Place(engine::Vec3 position);
  engine::Vec3 Current() const;
  engine::RoutineHandle _routine;
  engine::Vec3 _target;
  const engine::Transform* _targetParent = nullptr;
  bool _targetSizing = false;
};

}  // namespace game
