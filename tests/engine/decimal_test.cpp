/*
 * Checks that engine::Decimal adds decimal fractions exactly, parses and prints text, clamps at
 * its range limits and rounds binary floats on the way in.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "engine/Decimal.h"

using engine::Decimal;

TEST(Decimal, SumsOfDecimalFractionsAreExact) {
  Decimal sum;
  // 0.1f is really about 0.1000000015; the conversion must round it to 0.1, or the error would add
  // up a thousand times.
  for (int i = 0; i < 1000; ++i) sum += Decimal::FromFloat(0.1f);
  EXPECT_EQ(sum.ToString(), "100");
  EXPECT_EQ((Decimal::FromDouble(0.1) + Decimal::FromDouble(0.2)).ToString(), "0.3");
}

TEST(Decimal, TextFormsTable) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  };
  // Either a point or a comma is accepted, and digits may be absent on one side of it but not
  // altogether. 5e-19 is half of the last place and rounds up.
  const Case cases[] = {
      {"0", "0"},           {"-0", "0"},          {"12.50", "12.5"},       {"0,25", "0.25"},
      {"-3", "-3"},         {"+7.", "7"},         {".5", "0.5"},           {"1e3", "1000"},
      {"1.5E-2", "0.015"},  {"0.0000000000000000005", "0.000000000000000001"},  // rounded at 18 places
      {"", nullptr},        {"-", nullptr},       {"1.2.3", nullptr},      {"12a", nullptr},
      {"1e", nullptr},      {" 1", nullptr},
  };
  for (const Case& c : cases) {
    const auto d = Decimal::Parse(c.in);
    if (!c.out) {
      EXPECT_FALSE(d.has_value()) << c.in;
    } else {
      ASSERT_TRUE(d.has_value()) << c.in;
      EXPECT_EQ(d->ToString(), c.out) << c.in;
    }
  }
}

TEST(Decimal, HugeValuesSaturateInsteadOfWrapping) {
  // 1e30 is itself clamped when parsed, which is why doubling it changes nothing.
  const Decimal big = *Decimal::Parse("1e30");
  const Decimal sum = big + big;
  EXPECT_GT(sum, big - big);
  EXPECT_EQ(sum, big);  // already at the top of the range
  EXPECT_EQ((-big - big), -big);
  EXPECT_EQ(Decimal::FromDouble(1e300).Truncate(), INT64_MAX);
  EXPECT_EQ(Decimal::FromDouble(std::nan("")).ToString(), "0");
}

TEST(Decimal, ConversionsFromBinaryFloatsRoundToTheirSignificantDigits) {
  // A float keeps 7 significant digits, leading zeros not counted, and a double 15.
  EXPECT_EQ(Decimal::FromFloat(0.016666668f).ToString(), "0.01666667");
  EXPECT_EQ(Decimal::FromDouble(1.0 / 3.0).ToString(), "0.333333333333333");
  // Truncation goes toward zero; rounding down would give -13.
  EXPECT_EQ(Decimal::FromDouble(-12.9).Truncate(), -12);
  EXPECT_EQ(Decimal::FromInt(-5).ToString(), "-5");
}
