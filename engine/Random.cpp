#include "engine/Random.h"

#include "engine/ProcessState.h"

namespace engine {
namespace {

Random::State& Shared() {
  static Random::State state = [] {
    Random::State s{};
    s.s[0] = 0;
    // The + 1 keeps seed 0 from filling the state with zeros, which xorshift could never leave.
    for (int i = 1; i < 4; ++i) s.s[i] = s.s[i - 1] * 1812433253u + 1u;
    return s;
  }();
  return state;
}

}  // namespace

void Random::InitState(int32_t seed) {
  State& st = Shared();
  st.s[0] = static_cast<uint32_t>(seed);
  for (int i = 1; i < 4; ++i) st.s[i] = st.s[i - 1] * 1812433253u + 1u;
}

uint32_t Random::NextUInt() {
  State& st = Shared();
  uint32_t t = st.s[0];
  t ^= t << 11;
  t ^= t >> 8;
  st.s[0] = st.s[1];
  st.s[1] = st.s[2];
  st.s[2] = st.s[3];
  st.s[3] = st.s[3] ^ (st.s[3] >> 19) ^ t;
  return st.s[3];
}

int32_t Random::Range(int32_t min, int32_t max) {
  // An empty range returns without using up a draw, unlike the float overload.
  if (max <= min) return min;
  // Widened because the span can exceed int32_t: the full range gives 4294967295.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(NextUInt() % span));
}

float Random::Value() {
  // 23 bits over 2^23 - 1 so both 0 and 1 are reachable.
  return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) {
  const float r = min + (max - min) * Value();
  // Rounding may step one ulp past an end; keep the inclusive bounds exact.
  const float lo = min < max ? min : max, hi = min < max ? max : min;
  return r < lo ? lo : (r > hi ? hi : r);
}

Random::State Random::GetState() { return Shared(); }
void Random::SetState(const State& state) { Shared() = state; }

}  // namespace engine

#include "engine/RandomSource.h"

namespace engine {
namespace {
class SharedRandomSource final : public RandomSource {
 public:
  int32_t Range(int32_t min, int32_t max) override { return Random::Range(min, max); }
};
}  // namespace

RandomSource& SharedRandom() {
  static SharedRandomSource source;
  return source;
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Random", engine::ResetStage::Engine,
                                                           [] { engine::Random::InitState(0); }};
}  // namespace
