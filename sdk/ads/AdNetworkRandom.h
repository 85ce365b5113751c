#pragma once
// The simulated ad network's own draws (SplitMix64): seeded from its configuration, so a run
// with the same file and the same calls fills the same way, and never touching the game's
// process-wide Random, whose draw order the levels depend on.
#include <cstdint>

namespace QIV::Services {

class AdNetworkRandom {
 public:
  explicit AdNetworkRandom(uint64_t seed) : _state(seed) {}
  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi]; lo when hi <= lo.
  double Between(double lo, double hi) { return hi <= lo ? lo : lo + (hi - lo) * Unit(); }
  int64_t Between(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(Next() % span);
  }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t _state;
};

}  // namespace QIV::Services
