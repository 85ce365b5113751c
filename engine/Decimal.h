#pragma once
// An exact decimal number for banked seconds and the other decimal values the SDK keeps: a signed
// count of 10^-18 units, so sums of decimal fractions never drift the way binary floats do
// (0.1 + 0.2 is exactly 0.3). Range about +-1.7e20; arithmetic saturates at the ends instead of
// wrapping. Conversions from binary floats round like a decimal conversion would: a double to 15
// significant digits, a float to 7 (0.1f becomes exactly 0.1).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Decimal {
 public:
  __extension__ typedef __int128 Units;
  static constexpr int SCALE = 18;

  constexpr Decimal() = default;
  static Decimal FromInt(int64_t value);
  static Decimal FromDouble(double value);  // NaN reads as 0, infinities saturate
  static Decimal FromFloat(float value);
  // Plain decimal text ("-12.5", "3", "0,25"), or the exponent form a JSON number may take.
  // Digits past the 18th decimal are rounded half away from zero. Empty for anything else.
  static std::optional<Decimal> Parse(std::string_view text);

  // Plain text: no exponent, no grouping, "." separator, no trailing zeros ("12.5", "-3", "0").
  std::string ToString() const;
  double ToDouble() const;
  // Whole part, toward zero (12.9 -> 12, -12.9 -> -12).
  int64_t Truncate() const;
  static Decimal FromRawUnits(Units u) {
    Decimal d;
    d._units = u;
    return d;
  }

  Decimal operator+(Decimal other) const;
  Decimal operator-(Decimal other) const;
  Decimal operator-() const;
  Decimal& operator+=(Decimal other) { return *this = *this + other; }
  Decimal& operator-=(Decimal other) { return *this = *this - other; }
  friend bool operator==(Decimal a, Decimal b) { return a._units == b._units; }
  friend std::strong_ordering operator<=>(Decimal a, Decimal b) { return a._units <=> b._units; }

 private:
  Units _units = 0;
};

}  // namespace engine
