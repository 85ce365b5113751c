#include "engine/EpochClock.h"

#include <atomic>

#include "engine/Clock.h"

namespace engine {
namespace {
// The offset lives in engine::Clock, so a script's "clock +S" and a test's Advance move the same
// time; this only adds the fixed base tests use.
std::atomic<int64_t> g_fixed{0};
std::atomic<bool> g_isFixed{false};
}  // namespace

int64_t EpochClock::NowMillis() {
  if (!g_isFixed.load(std::memory_order_acquire)) return Clock::NowMs();
  return g_fixed.load() + Clock::OffsetMs();
}

void EpochClock::Advance(int64_t ms) { Clock::Advance(ms); }

void EpochClock::Set(int64_t ms) {
  Clock::Reset();
  g_fixed.store(ms);
  g_isFixed.store(true, std::memory_order_release);
}

bool EpochClock::IsFixed() { return g_isFixed.load(); }

void EpochClock::Reset() {
  g_isFixed.store(false);
  g_fixed.store(0);
  Clock::Reset();
}

}  // namespace engine
