#pragma once
// The wall clock under the game's name. It is the same time as EpochClock, the SDK's: streaks, the
// timed seed, sessions and event stamps all move together when a script ("clock +S") or a test
// moves it, and one reset puts them all back on the device clock. The frame clock (Time) is
// separate and only ever advances by frames.
#include <cstdint>

#include "engine/EpochClock.h"

namespace engine {

class Clock {
 public:
  // Milliseconds since the Unix epoch, every move included (saturating, never overflowing).
  static int64_t NowMs() { return EpochClock::NowMillis(); }
  // Moves the clock by ms (negative moves it back).
  static void Advance(int64_t ms) { EpochClock::Advance(ms); }
  static void Reset() { EpochClock::Reset(); }
};

}  // namespace engine
