#pragma once
// The short celebration of a won level: a row of marks grows in, each turns over in its turn, the
// row rests a moment and shrinks away. A particle burst plays with it when one is given.
//
// The I key plays it again at any time (a desktop test key).
#include <functional>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace game {

class Puffer;

class LevelCompleteAnimation : public engine::Component {
 public:
  Puffer* globalPuffer = nullptr;
  std::vector<engine::Transform*> nextTransforms;
  float rotationAmount = 360;   // degrees
  float rotationDuration = 0.6f;  // seconds
  engine::AnimationCurve rotationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float delayOffset = 0.12f;
  float restSeconds = 1;
  // The celebration's particles; none: no burst.
  std::function<void()> particles;

  int TransformCount() const { return static_cast<int>(nextTransforms.size()); }
  void DisplayLevelComplete();
  bool Playing() const { return IsRoutineRunning(_routine); }

 protected:
  void Update() override;

 private:
  engine::Routine Celebrate();
  engine::RoutineHandle _routine;
};

}  // namespace game
