/*
 * Adds one shared offset to the system clock, kept within kMaxOffsetMs either way.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {
namespace {
// Read from the asset worker as well as the main thread.
std::atomic<int64_t> g_offsetMs{0};
}  // namespace

int64_t Clock::NowMs() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + g_offsetMs.load();
}

int64_t Clock::OffsetMs() { return g_offsetMs.load(); }

void Clock::Advance(int64_t ms) {
  // Clamped before the addition, so the sum below stays within twice kMaxOffsetMs.
  const int64_t step = std::clamp(ms, -kMaxOffsetMs, kMaxOffsetMs);
  int64_t was = g_offsetMs.load();
  // A failed exchange reloads was, so the sum is worked out again and a concurrent move is not
  // lost.
  while (!g_offsetMs.compare_exchange_weak(was, std::clamp(was + step, -kMaxOffsetMs, kMaxOffsetMs))) {
  }
}

void Clock::Reset() { g_offsetMs.store(0); }

}  // namespace engine
