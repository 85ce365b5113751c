#include "game/motion/LevelCompleteAnimation.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/motion/Puffer.h"

namespace game {

void LevelCompleteAnimation::DisplayLevelComplete() {
  StopRoutine(_routine);
  _routine = StartRoutine(Celebrate());
  if (particles) particles();
}

void LevelCompleteAnimation::Update() {
  if (input().GetKeyDown(engine::Key::I)) DisplayLevelComplete();
}

engine::Routine LevelCompleteAnimation::Celebrate() {
  if (globalPuffer) globalPuffer->PuffIn(0);
  const int n = TransformCount();
  // A zero duration still turns every mark, at once.
  const float duration = std::max(rotationDuration, 1e-4f);
  const float maxT = delayOffset * static_cast<float>(std::max(n - 1, 0)) / duration + 1;
  for (engine::Transform* t : nextTransforms) t->localRotation = 0;
  // t counts turns (one turn = one rotationDuration); each mark starts delayOffset seconds after
  // the one before, so the last one ends exactly at maxT.
  float t = 0;
  while (t < maxT) {
    for (int i = 0; i < n; ++i) {
      const float start = delayOffset * static_cast<float>(i) / duration;
      if (t >= start) {
        const float along = std::clamp(t - start, 0.0f, 1.0f);
        nextTransforms[static_cast<size_t>(i)]->localRotation = rotationCurve.Evaluate(along) * rotationAmount;
      }
    }
    t += time().deltaTime() / duration;
    co_await engine::NextFrame{};
  }
  for (engine::Transform* tr : nextTransforms) tr->localRotation = rotationAmount;
  co_await engine::WaitSeconds{restSeconds};
  if (globalPuffer) globalPuffer->PuffOut(0);
}

}  // namespace game
