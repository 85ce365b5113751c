#pragma once
// Spins its object about the view axis without end at `speed` degrees per second. The spin
// (re)starts at the first frame and whenever the object is enabled again, from 0 or from a random
// angle.
#include "engine/Component.h"

namespace game {

class Rotator : public engine::Component {
 public:
  Rotator() { SetReceivesFrameCalls(false); }
  float speed = 90;
  bool randomizeInitialRotation = false;

  void SetSpeed(float s) { speed = s; }
  // false stops the spin where it is; true restarts it from a new start angle.
  void SetMovement(bool move);
  bool Spinning() const { return IsRoutineRunning(_routine); }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine Spin();
  engine::RoutineHandle _routine;
  bool _started = false;
};

}  // namespace game
