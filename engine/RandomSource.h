#pragma once
// What rules code draws from. Rules take a source instead of reaching for the process-wide
// Random, so a test can hand them a fixed sequence; the game passes SharedRandom(), which keeps
// the process-wide draw order its levels depend on.
#include <cstdint>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // min <= r < max; min when max <= min.
  virtual int32_t Range(int32_t min, int32_t max) = 0;
};

// The process-wide Random as a source.
RandomSource& SharedRandom();

}  // namespace engine
