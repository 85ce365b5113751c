#pragma once
// A number shown in a text that counts to a new value over a moment (a curve on 0..1 over
// `duration`), or jumps there at once. With a replacement string, "%" stands for the number
// ("% matches"). Halves round to even, as the shown value passes through them.
#include <cstdint>
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/TextRenderer.h"

namespace game {

class CounterText : public engine::Component {
 public:
  CounterText() { SetReceivesFrameCalls(false); }
  engine::TextRenderer* textbox = nullptr;
  float duration = 0.8f;
  engine::AnimationCurve changeCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  bool overrideInChange = true;
  bool useReplacement = false;

  void SetCount(int32_t amount, bool immediate, float delay);
  void SetReplacementString(const std::string& pattern);
  void SetTextImmediate(const std::string& text);
  int32_t CurrentCount() const { return _currentCount; }
  int32_t ShownCount() const { return _shown; }

 private:
  engine::Routine Change(int32_t start, float delay);
  void Show(int32_t value);
  std::string _replacementString = "%";
  int32_t _currentCount = 0;
  int32_t _shown = 0;
  bool _inChange = false;
  engine::RoutineHandle _routine;
};

}  // namespace game
