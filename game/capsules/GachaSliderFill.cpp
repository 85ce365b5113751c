/*
 * Turns progress counts into the width of the bar's sprites and animates changes to it.
 * PositionFor gives a fraction, the integer UpdatePosition either draws it at once or starts
 * SetPosition, and the float UpdatePosition does the drawing for both and for the tremble.
 * SetPosition and Jitter write the same _currentPos, so starting either one first stops both.
 */
#include "game/capsules/GachaSliderFill.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/palette/PaletteManager.h"

namespace game {

float GachaSliderFill::PositionFor(int32_t val, int32_t minVal, int32_t maxVal) const {
  const int64_t range = int64_t{maxVal} - minVal;
  if (range <= 0) return 0;  // no cycle to show
  const int64_t v = int64_t{val} - minVal;
  // A third of the range, at least 1 so that a range of 1 or 2 does not divide by zero. With a
  // range of 15 and a jump of 0.04, v = 5 gives 0.92 * 5 / 15 = 0.307 and v = 6 gives 0.04 + 0.92
  // * 6 / 15 = 0.408.
  const int64_t p = std::max<int64_t>(1, range / 3);
  return jumpPer5 * static_cast<float>((v - 1) / p) +
         (1 - 2 * jumpPer5) * static_cast<float>(static_cast<double>(v) / static_cast<double>(range));
}

engine::RoutineHandle GachaSliderFill::UpdatePosition(int32_t val, int32_t minVal, int32_t maxVal, bool immediate,
                                                      float delay, float offsetAdd) {
  StopRoutine(_setRoutine);
  StopRoutine(_jitterRoutine);
  if (particles) particles->Stop();
  const float pos = PositionFor(val, minVal, maxVal);
  if (immediate) {
    _currentPos = _targetPos = pos;
    UpdatePosition(pos);
    return {};
  }
  // An inactive bar starts no routine: it keeps its old width and target, and the caller gets an
  // empty handle.
  if (!gameObject().activeInHierarchy()) return {};
  _setRoutine = StartRoutine(SetPosition(pos, delay, offsetAdd + AdditionalOffset));
  return _setRoutine;
}

void GachaSliderFill::UpdatePosition(float t) {
  const float w = minX + std::clamp(t, 0.0f, 1.0f) * (maxX - minX);
  if (fillSR) fillSR->size = {w, yHeight};
  if (fillSRDrop) fillSRDrop->size = {w, yHeight};
  if (outlineSR) outlineSR->size = {w + outlineAdd.x, yHeight + outlineAdd.y};
  if (particles && fillSR) {
    // At the fill's end: the fill grows to the right from its own position.
    const engine::Vec3 from = fillSR->transform().localPosition;
    particles->transform().localPosition = {from.x + w, from.y, 0};
  }
}

engine::Routine GachaSliderFill::SetPosition(float pos, float delay, float offset) {
  // A completed cycle starts the next one from its beginning.
  if (_currentPos >= 1) _currentPos -= std::floor(_currentPos);
  // From 0.40 with a total offset of 0.05 the bar restarts at 0.35; near the left end the clamp
  // stops the dip at 0.
  const float start = std::clamp(_currentPos - offset, 0.0f, 1.0f);
  _currentPos = start;
  UpdatePosition(start);
  if (delay > 0) co_await engine::WaitSeconds{delay};
  if (particles) {
    particles->startColor = PaletteManager::CurrentPalette().Primary;
    particles->endColor = particles->startColor;
    particles->endColor.a = 0;
    if (pos > start) particles->Play();
  }
  // Set after the wait, so a tremble that interrupts the delay still centres on the previous
  // target.
  _targetPos = pos;
  for (float t = 0; t < 1; t += time().deltaTime() * 0.5f) {
    _currentPos = start + (pos - start) * std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
    UpdatePosition(_currentPos);
    co_await engine::NextFrame{};
  }
  if (particles) particles->Stop();
  _currentPos = _targetPos;
  UpdatePosition(_currentPos);
}

void GachaSliderFill::JitterPosition() {
  if (!gameObject().activeInHierarchy()) return;
  StopRoutine(_setRoutine);
  StopRoutine(_jitterRoutine);
  _jitterRoutine = StartRoutine(Jitter());
}

void GachaSliderFill::StopJitter() {
  if (gameObject().activeInHierarchy()) StopRoutine(_jitterRoutine);
}

engine::Routine GachaSliderFill::Jitter() {
  const float base = _targetPos;
  _currentPos = base;
  for (float sign = 1;; sign = -sign) {
    const float from = _currentPos;
    const float to = base + 0.002f * sign;
    for (float t = 0; t < 1; t += time().deltaTime() / 0.07f) {
      _currentPos = from + (to - from) * std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
      UpdatePosition(_currentPos);
      co_await engine::NextFrame{};
    }
    _currentPos = to;
    UpdatePosition(to);
    co_await engine::NextFrame{};
  }
}

}  // namespace game
