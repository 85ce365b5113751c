#pragma once
// The one wall clock the SDK reads: Unix epoch milliseconds, engine::Clock (with its offset) unless
// a test has fixed it. Tests fix it and move it; a script jumps it forward ("clock +S") to play a
// return after half an hour without waiting. Everything that
// stamps sessions, installs or events asks here, never the system clock directly, so one move
// shifts them all alike.
#include <cstdint>

namespace engine {

class EpochClock {
 public:
  // The device clock plus every Advance so far; once Set, the fixed time plus later Advances.
  static int64_t NowMillis();
  // Moves the clock by ms (negative moves it back, as a user changing the device time would).
  static void Advance(int64_t ms);
  // Stops following the device clock: now is ms until moved.
  static void Set(int64_t ms);
  static bool IsFixed();
  // Back to the device clock with no offset.
  static void Reset();
};

}  // namespace engine
