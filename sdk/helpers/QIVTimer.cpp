/*
 * Adds frame time to a float and moves at most one whole second per Tick into the saved counter;
 * the rest of a longer step stays in the float, where PreciseTime still counts it.
 */
#include "sdk/helpers/QIVTimer.h"

#include <climits>

namespace QIV::Helpers {

QIVTimer::QIVTimer(const std::string& saveKey) : _intTime(saveKey, 0) {}

int QIVTimer::Time() const { return _intTime.Value(); }
float QIVTimer::PreciseTime() const { return _floatTime + static_cast<float>(Time()); }

void QIVTimer::Tick(float deltaTime) {
  if (!(deltaTime > 0)) return;  // NaN or a negative step counts nothing
  _floatTime += deltaTime;
  if (_floatTime >= 1) {
    _floatTime -= 1;
    // The counter stops at INT_MAX instead of overflowing.
    if (_intTime.Value() < INT_MAX) _intTime.SetValue(_intTime.Value() + 1);
  }
}

void QIVTimer::ResetTimer() {
  _floatTime = 0;
  _intTime.SetValue(0);
}

}  // namespace QIV::Helpers
