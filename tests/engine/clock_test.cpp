#include "engine/Clock.h"

#include <gtest/gtest.h>

#include "engine/EpochClock.h"

using engine::Clock;
using engine::EpochClock;

TEST(Clock, IsTheSdksWallClockSoOneMoveShiftsEveryReader) {
  Clock::Reset();
  const int64_t start = Clock::NowMs();
  EXPECT_GT(start, 1'600'000'000'000);  // epoch milliseconds, not seconds or a frame count
  Clock::Advance(3 * 24 * 3600 * 1000LL);
  const int64_t moved = EpochClock::NowMillis() - start;  // the SDK sees the game's move
  EXPECT_GE(moved, 3 * 24 * 3600 * 1000LL);
  EXPECT_LT(moved, 3 * 24 * 3600 * 1000LL + 60'000);
  EpochClock::Set(1'700'000'000'000);  // and the game sees the SDK's
  Clock::Advance(-24 * 3600 * 1000LL);
  EXPECT_EQ(Clock::NowMs(), 1'700'000'000'000 - 24 * 3600 * 1000LL);
  // However far or often it is pushed, readings never overflow.
  for (int i = 0; i < 3; ++i) Clock::Advance(INT64_MAX);
  EXPECT_EQ(Clock::NowMs(), INT64_MAX);
  Clock::Reset();  // one reset puts both back on the device clock
  EXPECT_FALSE(EpochClock::IsFixed());
  EXPECT_LT(Clock::NowMs() - start, 60'000);
}
