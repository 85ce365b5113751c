#pragma once
// The process-wide seeded pseudo-random source the game reseeds at fixed points (level shape,
// icon placement, icon table, capsule draws). Xorshift128 with a linear-congruential state fill
// from the 32-bit seed: cheap, reproducible across platforms, and good enough for game draws.
#include <cstdint>

namespace engine {

class Random {
 public:
  // Reseeds the shared state; the same seed always gives the same sequence.
  static void InitState(int32_t seed);
  // Uniform integer with min <= r < max; returns min when max <= min.
  static int32_t Range(int32_t min, int32_t max);
  // Uniform float with min <= r <= max (both ends reachable).
  static float Range(float min, float max);
  // Uniform in [0, 1], inclusive.
  static float Value();
  // The raw 32-bit draw.
  static uint32_t NextUInt();

  struct State {
    uint32_t s[4];
  };
  static State GetState();
  static void SetState(const State& state);
};

}  // namespace engine
