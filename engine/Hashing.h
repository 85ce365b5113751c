#pragma once
// Combining values into a 64-bit key for caches that compare pictures or layers by content: a
// changed key means a changed input (collisions are possible, so callers use it as a hint or
// confirm it).
#include <cstdint>
#include <cstring>

namespace engine {

inline uint64_t HashMix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// A float's bits, so -0 and 0 (or two NaNs) hash as what they are.
inline uint64_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace engine
