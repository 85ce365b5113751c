/*
 * Checks the settable epoch clock and the app version overrides read from the environment. Both
 * are process-wide state, so each test puts back what it changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Device.h"
#include "engine/EpochClock.h"

using engine::Device;
using engine::EpochClock;

TEST(EpochClock, FixedMovesOnlyWhenTold) {
  EpochClock::Set(1'700'000'000'000);
  EXPECT_EQ(EpochClock::NowMillis(), 1'700'000'000'000);
  EpochClock::Advance(1'801'000);
  EpochClock::Advance(-1);
  // 1,801,000 ms forward and 1 back: time may also move backwards.
  EXPECT_EQ(EpochClock::NowMillis(), 1'700'001'800'999);
  EpochClock::Reset();
  EXPECT_FALSE(EpochClock::IsFixed());
  EXPECT_GT(EpochClock::NowMillis(), 1'600'000'000'000);  // the device clock again
}

TEST(DeviceVersion, CodeFromTheBuildOrAValidOverride) {
  unsetenv("TILESTACK_VERSION_CODE");
  const int32_t built = Device::AppVersionCode();
  EXPECT_GT(built, 0);
  struct Case {
    // Zero is a valid code, but a negative, trailing letters or a number beyond 32 bits falls back
    // to the built one.
    const char* env;
    int32_t expected;
  } cases[] = {{"205", 205}, {"0", 0}, {"-4", built}, {"12x", built}, {"99999999999", built}};
  for (const Case& c : cases) {
    setenv("TILESTACK_VERSION_CODE", c.env, 1);
    EXPECT_EQ(Device::AppVersionCode(), c.expected) << c.env;
  }
  unsetenv("TILESTACK_VERSION_CODE");
  setenv("TILESTACK_APP_VERSION", "9.9.9", 1);
  EXPECT_EQ(Device::AppVersion(), "9.9.9");
  // A version name containing a space is ignored in favour of the built one.
  setenv("TILESTACK_APP_VERSION", "has space", 1);
  EXPECT_EQ(Device::AppVersion(), TILESTACK_VERSION);
  unsetenv("TILESTACK_APP_VERSION");
}
