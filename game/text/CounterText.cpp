#include "game/text/CounterText.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace game {

void CounterText::Show(int32_t value) {
  _shown = value;
  if (!textbox) return;
  std::string text = std::to_string(value);
  if (useReplacement) {
    std::string out;
    for (char c : _replacementString) {
      if (c == '%') {
        out += text;
      } else {
        out += c;
      }
    }
    text = std::move(out);
  }
  textbox->text = text;
}

void CounterText::SetCount(int32_t amount, bool immediate, float delay) {
  const int32_t start = _shown;
  _currentCount = amount;
  if (immediate) {
    StopRoutine(_routine);
    _inChange = false;
    Show(amount);
    return;
  }
  // A running change heads for the new amount by itself.
  if ((_inChange && !overrideInChange) || !gameObject().activeInHierarchy()) return;
  StopRoutine(_routine);
  _routine = StartRoutine(Change(start, delay));
}

engine::Routine CounterText::Change(int32_t start, float delay) {
  _inChange = true;
  if (delay > 0) co_await engine::WaitSeconds{delay};
  for (float t = 0; t < 1; t += time().deltaTime() / std::max(duration, 1e-3f)) {
    const float k = std::clamp(changeCurve.Evaluate(t), 0.0f, 1.0f);
    const double value = start + static_cast<double>(_currentCount - start) * static_cast<double>(k);
    Show(static_cast<int32_t>(std::nearbyint(value)));  // the default rounding: halves to even
    co_await engine::NextFrame{};
  }
  Show(_currentCount);
  _inChange = false;
}

void CounterText::SetReplacementString(const std::string& pattern) {
  _replacementString = pattern;
  useReplacement = true;
}

void CounterText::SetTextImmediate(const std::string& text) {
  StopRoutine(_routine);
  _inChange = false;
  if (textbox) textbox->text = text;
}

}  // namespace game
