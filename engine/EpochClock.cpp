#include "engine/EpochClock.h"

#include "engine/ProcessState.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {
// Atomics: the event writer thread may stamp lines while the main thread moves the clock.
std::atomic<int64_t> g_offset{0};
std::atomic<int64_t> g_fixed{0};
std::atomic<bool> g_isFixed{false};

int64_t DeviceMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  // Only operands of the same sign can overflow, so the sign of b picks the end.
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT64_MAX : INT64_MIN;
  return out;
}
}  // namespace

int64_t EpochClock::NowMillis() {
  // Acquire pairs with the release in Set: a thread that sees the flag also sees the fixed time
  // stored before it.
  const int64_t base = g_isFixed.load(std::memory_order_acquire) ? g_fixed.load() : DeviceMillis();
  return SaturatingAdd(base, g_offset.load(std::memory_order_relaxed));
}

// Load and store are separate steps, so moves should come from one thread.
void EpochClock::Advance(int64_t ms) { g_offset.store(SaturatingAdd(g_offset.load(), ms)); }

void EpochClock::Set(int64_t ms) {
  g_offset.store(0);
  g_fixed.store(ms);
  g_isFixed.store(true, std::memory_order_release);
}

bool EpochClock::IsFixed() { return g_isFixed.load(); }

void EpochClock::Reset() {
  g_isFixed.store(false);
  g_fixed.store(0);
  g_offset.store(0);
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"EpochClock", engine::ResetStage::Engine,
                                                           &engine::EpochClock::Reset};
}  // namespace
