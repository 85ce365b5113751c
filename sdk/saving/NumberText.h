#pragma once
// The stored text forms of numbers. Writing never depends on the process locale ("." always, no
// grouping, no exponent); reading also accepts a "," decimal separator, which older builds wrote
// under locales that use one.
//   long:    decimal digits, "-" for negatives
//   double:  pattern "0.##########": at least one integer digit, at most ten decimals, trailing
//            zeros dropped; 0.1 + 0.2 -> "0.3", 1e-11 -> "0"
//   decimal: pattern "0.##############################": the same with at most thirty decimals
// Non-finite values are written "NaN", "Infinity", "-Infinity" and read back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QIV::Saving {

class NumberText {
 public:
  static constexpr int DOUBLE_DECIMALS = 10;
  static constexpr int DECIMAL_DECIMALS = 30;

  static std::string FormatLong(int64_t value);
  static std::string FormatDouble(double value);
  static std::string FormatDecimal(long double value);

  // Empty for anything that is not wholly a number of that type (also out of range).
  static std::optional<int64_t> ParseLong(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);
  static std::optional<long double> ParseDecimal(std::string_view text);
};

}  // namespace QIV::Saving
