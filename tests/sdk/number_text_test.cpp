#include "sdk/saving/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace QIV::Saving {
namespace {

// A null text means that the exact digits are not compared and only the general checks in the loop
// apply.
struct DoubleCase {
  double value;
  const char* text;
};

TEST(NumberTextTest, DoublePatternKeepsAtMostTenDecimalsAndNoExponent) {
  const DoubleCase cases[] = {
      {0.1 + 0.2, "0.3"},
      {1e-11, "0"},
      {-1e-11, "0"},
      {1.0 / 3.0, "0.3333333333"},
      {2.0 / 3.0, "0.6666666667"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {0.0, "0"},
      {12345678901234567890.0, "12345678901234567168"},  // twenty digits (the double's exact value)
      {1e300, nullptr},                                   // checked below: plain digits
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    const std::string text = NumberText::FormatDouble(c.value);
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.value;
    }
    EXPECT_EQ(text.find_first_of("eE,"), std::string::npos) << text;
  }
  EXPECT_EQ(NumberText::FormatDouble(1e300).size(), 301u);
}

TEST(NumberTextTest, DecimalPatternKeepsAtMostThirtyDecimals) {
  // 0.1 has no exact binary form, and in a long double with 64 significant bits the error shows
  // from the 21st decimal on, within the thirty that are kept. The text must still be 0.1.
  EXPECT_EQ(NumberText::FormatDecimal(0.1L), "0.1");
  EXPECT_EQ(NumberText::FormatDecimal(1e-31L), "0");
  EXPECT_EQ(NumberText::FormatDecimal(-12.75L), "-12.75");
  EXPECT_EQ(NumberText::FormatDecimal(1e-30L), "0.000000000000000000000000000001");
  EXPECT_EQ(NumberText::FormatDecimal(1e25L).find('e'), std::string::npos);
}

struct ParseCase {
  const char* text;
  std::optional<double> value;
};

TEST(NumberTextTest, ParsingAcceptsWhatAnyBuildWroteAndNothingElse) {
  // A single comma is read as the decimal mark, so "0,3" is 0.3. It is never a grouping mark,
  // which is why "1,234.5" and "1,2,3" are refused.
  const ParseCase cases[] = {
      {"0.3", 0.3},       {"0,3", 0.3},        {"-0,25", -0.25},  {" 2 ", 2.0},      {"+1.5", 1.5},
      {"1e3", 1000.0},    {"12345678901234567000", 12345678901234567000.0},          {"Infinity", INFINITY},
      {"-Infinity", -INFINITY},                {"", std::nullopt}, {"abc", std::nullopt},
      {"1.2.3", std::nullopt}, {"1,234.5", std::nullopt}, {"1,2,3", std::nullopt}, {"--1", std::nullopt},
      {"+-1", std::nullopt},   {"12abc", std::nullopt},   {"0x10", std::nullopt},  {"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::ParseDouble(c.text), c.value) << '"' << c.text << '"';
    const auto dec = NumberText::ParseDecimal(c.text);
    // 1e999 is too large for a double but must still parse as a decimal, so it is the one row
    // where the two parsers differ.
    EXPECT_EQ(dec.has_value(), c.value.has_value() || std::string(c.text) == "1e999") << c.text;
  }
  // NaN is unequal even to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(*NumberText::ParseDouble("NaN")));
}

TEST(NumberTextTest, LongsParseWholeAndInRangeOnly) {
  EXPECT_EQ(NumberText::ParseLong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(NumberText::ParseLong("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(NumberText::ParseLong("+42"), 42);
  // The first text is one above the largest 64-bit value. "1.0" and "1e3" stand for whole numbers
  // but are refused, although ParseDouble takes an exponent.
  for (const char* bad : {"9223372036854775808", "12x", "1.0", "", "-", "+-1", "1e3"}) {
    EXPECT_FALSE(NumberText::ParseLong(bad).has_value()) << bad;
  }
  EXPECT_EQ(NumberText::FormatLong(-5), "-5");
}

// A locale whose decimal mark is ",", as a German or French device has.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The byte value 3 means groups of three digits, so a stream using this locale would write
  // 1234.5 as 1.234,5.
  std::string do_grouping() const override { return "\3"; }
};

TEST(NumberTextTest, TextsDoNotFollowTheProcessLocale) {
  // The new locale owns the facet and deletes it, so it needs no delete here. The earlier global
  // locale is kept to be put back at the end.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::string cLocale;
  // The C library has a numeric locale of its own, which the unnamed C++ locale above does not
  // change. Which names are installed differs between systems, so the first that works is used.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      cLocale = name;
      break;
    }
  }
  EXPECT_EQ(NumberText::FormatDouble(1234.5), "1234.5");
  EXPECT_EQ(NumberText::FormatDecimal(0.25L), "0.25");
  EXPECT_EQ(NumberText::ParseDouble("1234.5"), 1234.5);
  EXPECT_EQ(NumberText::ParseDouble("1234,5"), 1234.5);
  // Later tests in the same process would otherwise run with a decimal comma. "C" is the locale
  // that a C program starts in.
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(previous);
}

}  // namespace
}  // namespace QIV::Saving
