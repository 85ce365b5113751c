/*
 * Turns a press, drag and release into a chosen index and a matching box position and width.
 * Update opens a touch only when the press lands on selectionBG, moves the box while the pointer
 * is held, and passes the nearest option to ChangeIndex, which reports it. The release starts
 * Finish, which settles the box on _currentIndex. SetIndexImmediate sets the same state without a
 * touch or animation.
 */
#include "game/motion/SelectionSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/shapes/OutlineRect.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

// The shorter list decides, so an index below Count is valid in both.
int SelectionSlider::Count() const { return static_cast<int>(std::min(xPositions.size(), xSizes.size())); }

float SelectionSlider::Lerp_UnscaledDeltaTime(float value, float target, float t, float unscaledDeltaTime) {
  // The share of the distance left after one second is t / 1000000, whatever the frame rate. With
  // t at 1000 that is 0.001; a half-second step leaves about 0.032, and two of them leave 0.001
  // again.
  const float k = engine::Clamp01(1.0f - std::pow(t / 1000000.0f, unscaledDeltaTime));
  return value + (target - value) * k;
}

float SelectionSlider::RemapTo01(float value, float from, float to) {
  return to != from ? (value - from) / (to - from) : 0.0f;
}

int SelectionSlider::Nearest(float x) const {
  int best = 0;
  for (int i = 1; i < Count(); ++i) {
    // The strict comparison gives a tie to the lower index.
    if (std::fabs(xPositions[static_cast<size_t>(i)] - x) < std::fabs(xPositions[static_cast<size_t>(best)] - x)) best = i;
  }
  return best;
}

float SelectionSlider::WidthAt(float boxX, int index) const {
  const float at = xPositions[static_cast<size_t>(index)];
  if (std::fabs(boxX - at) < 0.01f) return xSizes[static_cast<size_t>(index)];
  // Picks the neighbour on the box's side, which relies on xPositions ascending. With positions 0
  // and 2 and widths 1 and 3, a box at 0.5 is a quarter of the way and gets width 1.5.
  const int side = std::clamp(boxX > at ? index + 1 : index - 1, 0, Count() - 1);
  // Beyond an end option the clamp returns the option itself, so its width is kept.
  if (side == index) return xSizes[static_cast<size_t>(index)];
  const float t = engine::Clamp01(RemapTo01(boxX, at, xPositions[static_cast<size_t>(side)]));
  return engine::Lerp(xSizes[static_cast<size_t>(index)], xSizes[static_cast<size_t>(side)], t);
}

void SelectionSlider::ApplyColor(int index) {
  if (useColor && selectionBox && index >= 0 && static_cast<size_t>(index) < paletteColors.size()) {
    selectionBox->SetFillColor(paletteColors[static_cast<size_t>(index)]);
  }
}

void SelectionSlider::ChangeIndex(int newIndex) {
  // Returning early leaves _noChange set, which is how the release tells a tap from a real change.
  if (newIndex == _currentIndex) return;
  _noChange = false;
  _currentIndex = newIndex;
  if (onChangeIndex) onChangeIndex(newIndex);
  ApplyColor(newIndex);
}

void SelectionSlider::SetIndexImmediate(int index, bool preventInvoke) {
  if (Count() == 0) return;
  index = std::clamp(index, 0, Count() - 1);
  _currentIndex = index;
  if (selectionBox) {
    selectionBox->transform().localPosition = {xPositions[static_cast<size_t>(index)], 0, 0};
    selectionBox->UpdateSizeImmediate({xSizes[static_cast<size_t>(index)], ySize});
  }
  ApplyColor(index);
  // Unlike ChangeIndex, this reports even when the index was already current.
  if (!preventInvoke && onChangeIndex) onChangeIndex(index);
}

engine::Vec2 SelectionSlider::Pointer() const { return scene().camera().ScreenToWorldPoint(input().PointerPosition()); }

void SelectionSlider::Update() {
  if (Count() == 0 || !selectionBox) return;
  // The engine's pointer: the slider sits on a screen that owns the touch while it is up.
  if (input().GetPointerDown() && !_inTouch) {
    if (!selectionBG || !selectionBG->OverlapPoint(Pointer())) return;
    // Stops a settle still in progress, which would otherwise write the box's position and size
    // during the drag.
    StopRoutine(_routine);
    _routine = {};
    _inTouch = true;
    _noChange = true;
    _initialIndex = _currentIndex;
  }
  if (!_inTouch) return;
  if (input().GetPointerHeld()) {
    const float x = transform().InverseTransformPoint(Pointer()).x;
    const int nearest = Nearest(x);
    const float first = xPositions.front(), last = xPositions[static_cast<size_t>(Count() - 1)];
    const float target = std::clamp(x, std::min(first, last), std::max(first, last));
    engine::Vec3& box = selectionBox->transform().localPosition;
    // Unscaled time keeps the box following while the game clock is stopped.
    box.x = Lerp_UnscaledDeltaTime(box.x, target, 1000, time().unscaledDeltaTime());
    box.y = Lerp_UnscaledDeltaTime(box.y, 0, 1000, time().unscaledDeltaTime());
    // The choice follows the pointer, while the width below follows the box, which trails behind
    // it.
    ChangeIndex(nearest);
    selectionBox->UpdateSizeImmediate({WidthAt(box.x, Nearest(box.x)), ySize});
  }
  // The second test also ends the touch when the pointer is no longer held but no release was seen
  // this frame.
  if (input().GetPointerUp() || !input().GetPointerHeld()) {
    _inTouch = false;
    // Wraps around: with three options, a tap on index 2 selects 0.
    if (_noChange && toggleIfNoChange) ChangeIndex((_currentIndex + 1) % Count());
    _routine = StartRoutine(Finish());
  }
}

engine::Routine SelectionSlider::Finish() {
  if (toggle) toggle->PlayNext();
  QIV::EngineHelpers::Haptics::PlayHaptic(QIV::EngineHelpers::HapticType::Medium);
  const engine::Vec3 startPos = selectionBox->transform().localPosition;
  const engine::Vec2 startSize = selectionBox->Size();
  const size_t i = static_cast<size_t>(_currentIndex);
  const engine::Vec3 endPos{xPositions[i], 0, 0};
  const engine::Vec2 endSize{xSizes[i], ySize};
  if (finishAnimationDuration > 0) {
    for (float t = 0; t < 1; t += time().deltaTime() / finishAnimationDuration) {
      const float c = engine::Clamp01(finishAnimationCurve.Evaluate(t));
      selectionBox->transform().localPosition = engine::Lerp(startPos, endPos, c);
      selectionBox->UpdateSizeImmediate({engine::Lerp(startSize.x, endSize.x, c), engine::Lerp(startSize.y, endSize.y, c)});
      co_await engine::NextFrame{};
    }
  }
  // Lands exactly on the option, and is the whole move when the duration is not positive.
  selectionBox->transform().localPosition = endPos;
  selectionBox->UpdateSizeImmediate(endSize);
}

}  // namespace game
