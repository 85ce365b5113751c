/*
 * Checks the shared random source: seeding repeats a sequence, integer ranges leave out their
 * maximum, and float ranges stay within both bounds.
 */
#include <gtest/gtest.h>

#include "engine/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequence) {
  Random::InitState(42);
  int a[8];
  for (int& v : a) v = Random::Range(0, 1000);
  Random::InitState(42);
  for (int v : a) EXPECT_EQ(v, Random::Range(0, 1000));
}

struct IntRangeCase {
  int min, max;
};

TEST(Random, IntegerRangeExcludesMax) {
  const IntRangeCase cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 6}, {-10, -7}, {0, 7}};
  Random::InitState(7);
  for (const auto& c : cases) {
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
      const int r = Random::Range(c.min, c.max);
      ASSERT_GE(r, c.min);
      ASSERT_LT(r, c.max);
      // Both ends must turn up in 2000 draws. For {5, 6} the single value 5 is both.
      sawMin |= r == c.min;
      sawTop |= r == c.max - 1;
    }
    EXPECT_TRUE(sawMin && sawTop) << c.min << ".." << c.max;
  }
  EXPECT_EQ(Random::Range(4, 4), 4);  // an empty range gives min
  EXPECT_EQ(Random::Range(4, 2), 4);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random::InitState(3);
  // Only the bounds are checked; the draws need not land exactly on either end.
  for (int i = 0; i < 10000; ++i) {
    const float r = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(r, -1.5f);
    ASSERT_LE(r, 2.5f);
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}
