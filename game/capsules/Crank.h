#pragma once
// The machine's crank: each turn is one full clockwise turn back to a whole number of turns
// (NextRotation), along crankCurve; the last turn goes finalCrankExtra degrees further and takes
// completeDuration. A new turn stops the one in progress.
#include "engine/AnimationCurve.h"
#include "engine/Component.h"

namespace game {

class Crank : public engine::Component {
 public:
  Crank() { SetReceivesFrameCalls(false); }
  engine::AnimationCurve crankCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float defaultDuration = 0.3f;   // seconds of one turn
  float finalCrankExtra = 45;     // degrees added to the last turn
  float completeDuration = 0.7f;  // seconds of the last turn

  engine::RoutineHandle TurnCrank();
  engine::RoutineHandle FinishCrankTurn();
  // floor(r / 360) * 360 - 360.
  static float NextRotation(float currentRotation);
  bool Turning() const { return IsRoutineRunning(_routine); }

 private:
  engine::RoutineHandle Begin(float duration, float extra);
  engine::Routine Turn(float duration, float extra);
  engine::RoutineHandle _routine;
};

}  // namespace game
