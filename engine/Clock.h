#pragma once
// Wall-clock time for rules that count real hours and days (streaks, timers, timed seeds), as
// opposed to the frame clock (Time), which only ever advances by frames. Scripted runs and tests
// move it with an offset; nothing else changes it.
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Milliseconds since the Unix epoch, offset included.
  static int64_t NowMs();
  static int64_t OffsetMs();
  // Moves the clock by ms (negative moves it back). The offset stays within a thousand years
  // either way, so no reading can overflow.
  static void Advance(int64_t ms);
  static void Reset();

  static constexpr int64_t kMaxOffsetMs = 1000LL * 366 * 24 * 3600 * 1000;
};

}  // namespace engine
