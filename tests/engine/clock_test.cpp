#include "engine/Clock.h"

#include <gtest/gtest.h>

using engine::Clock;

TEST(Clock, AnOffsetMovesTheWallClockAndStaysBounded) {
  Clock::Reset();
  const int64_t start = Clock::NowMs();
  EXPECT_GT(start, 1'600'000'000'000);  // epoch milliseconds, not seconds or a frame count
  Clock::Advance(3 * 24 * 3600 * 1000LL);
  EXPECT_EQ(Clock::OffsetMs(), 3 * 24 * 3600 * 1000LL);
  const int64_t moved = Clock::NowMs() - start;
  EXPECT_GE(moved, 3 * 24 * 3600 * 1000LL);
  EXPECT_LT(moved, 3 * 24 * 3600 * 1000LL + 60'000);
  Clock::Advance(-24 * 3600 * 1000LL);
  EXPECT_EQ(Clock::OffsetMs(), 2 * 24 * 3600 * 1000LL);
  // However far or often it is pushed, readings never overflow.
  for (int i = 0; i < 3; ++i) Clock::Advance(INT64_MAX);
  EXPECT_EQ(Clock::OffsetMs(), Clock::kMaxOffsetMs);
  EXPECT_GT(Clock::NowMs(), start);
  Clock::Advance(INT64_MIN);
  Clock::Advance(INT64_MIN);
  EXPECT_EQ(Clock::OffsetMs(), -Clock::kMaxOffsetMs);
  Clock::Reset();
  EXPECT_EQ(Clock::OffsetMs(), 0);
}
