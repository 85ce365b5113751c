#pragma once
// The capsule progress bar: an outline, a fill and a drop shade under the fill, all sliced sprites
// anchored at their left edge whose width follows the shown fraction. The bar jumps by jumpPer5
// just past each of the first two star thresholds and is exactly full at the third.
//
// An animated update first dips the bar back by a small offset, waits, then eases to the target
// over two seconds, streaming sparks in the palette's Primary from the fill's end. The jitter (the level-lost screen, while a continue can keep the progress)
// trembles around the target until stopped.
#include <cstdint>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ParticleEmitter.h"
#include "engine/SpriteRenderer.h"

namespace game {

class GachaSliderFill : public engine::Component {
 public:
  static constexpr float AdditionalOffset = 0.05f;

  GachaSliderFill() { SetReceivesFrameCalls(false); }
  engine::SpriteRenderer* outlineSR = nullptr;
  engine::SpriteRenderer* fillSR = nullptr;
  engine::SpriteRenderer* fillSRDrop = nullptr;
  engine::ParticleEmitter* particles = nullptr;  // a stream at the fill's end while it grows
  float minX = 0.4f;
  float maxX = 5.0f;
  float yHeight = 0.4f;
  engine::Vec2 outlineAdd{0.12f, 0.12f};
  float jumpPer5 = 0.04f;
  engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // The target fraction of progress val between minVal (empty) and maxVal (full).
  float PositionFor(int32_t val, int32_t minVal, int32_t maxVal) const;
  engine::RoutineHandle UpdatePosition(int32_t val, int32_t minVal, int32_t maxVal, bool immediate, float delay,
                                       float offsetAdd);
  // Draws the bar at fraction t (clamped to 0..1).
  void UpdatePosition(float t);
  void JitterPosition();
  void StopJitter();

  float CurrentPos() const { return _currentPos; }
  float TargetPos() const { return _targetPos; }
  bool Animating() const { return IsRoutineRunning(_setRoutine); }
  bool Jittering() const { return IsRoutineRunning(_jitterRoutine); }

 private:
  engine::Routine SetPosition(float pos, float delay, float offset);
  engine::Routine Jitter();
  float _currentPos = 0;
  float _targetPos = 0;
  engine::RoutineHandle _setRoutine;
  engine::RoutineHandle _jitterRoutine;
};

}  // namespace game
