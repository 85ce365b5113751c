#pragma once
// Scales its object in, out, or in a pulse (in, a real-time pause, out). Minimal form: the puffs the
// tile display uses, following the common animation scheme (t from 0 by frame time / duration,
// scale = start + (target - start) * curve(t), unclamped so curves may overshoot, exact target at
// the end). A new request replaces the running one, except that PuffOut leaves a running full pulse
// alone unless overridePrevious is set. An inactive puffer starts nothing.
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"

namespace game {

class Puffer : public engine::Component {
 public:
  // Driven by timed routines only: no per-frame call needed.
  Puffer() { SetReceivesFrameCalls(false); }
  float defaultScale = 0;  // rest
  float puffScale = 1;     // grown
  engine::AnimationCurve puffInCurve = DefaultInCurve();
  float puffInDuration = 0.25f;
  float midDelay = 0;
  engine::AnimationCurve puffOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float puffOutDuration = 0.2f;
  std::vector<Puffer*> stopPuffers;
  bool overridePrevious = false;

  float ActiveScale() const { return puffScale; }
  bool InPuffing() const { return _inPuffing; }

  engine::RoutineHandle PuffIn(float delay);
  engine::RoutineHandle PuffOut(float delay);
  engine::RoutineHandle PuffFull(float delay, int loop);
  engine::RoutineHandle StopPuffing();
  engine::RoutineHandle PlayPuffRoutine(float delay, int loop);
  bool Running() const { return IsRoutineRunning(_routine); }

  // Uniform scale of the object, for callers that pose it before a puff.
  void SetScale(float s);

  // Rises to slightly past full size and settles.
  static engine::AnimationCurve DefaultInCurve();

 private:
  // Back to rest, out only, without sending this puffer's own stop list to rest.
  void Rest();
  engine::RoutineHandle Begin(float delay, int loop, bool restOthers);
  engine::Routine Puff(float delay, int loop);
  engine::Routine Scale(float target, const engine::AnimationCurve& curve, float duration);
  engine::RoutineHandle _routine;
  bool _inPuffing = false;
  bool _executePuffIn = false;
  bool _executePuffOut = false;
};

}  // namespace game
