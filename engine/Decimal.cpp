/*
 * Does decimal arithmetic on 128-bit integers that count units of 10^-18. Text, doubles and floats
 * all come in through ParseUnits, the binary types being printed to a fixed number of digits
 * first. Results outside the symmetric MIN_UNITS to MAX_UNITS range are clamped to the nearer end,
 * and subtraction is addition of the negated value.
 */
#include "engine/Decimal.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

using Units = Decimal::Units;

constexpr Units Pow10(int n) {
  Units p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
constexpr Units ONE = Pow10(Decimal::SCALE);
// Every bit except the sign bit, which is 2^127 - 1 or about 1.7e38 units.
constexpr Units MAX_UNITS = ~(static_cast<Units>(1) << 127);
constexpr Units MIN_UNITS = -MAX_UNITS;  // symmetric, so negation never overflows

Units Saturate(bool negative) { return negative ? MIN_UNITS : MAX_UNITS; }

// Text with a significand and an optional exponent: units = digits * 10^shift. Anything beyond
// the unit range is a saturated value, never an overflow.
std::optional<Units> ParseUnits(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::string digits;
  size_t fracDigits = 0, digitCount = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digitCount;
      // Counts zeros as well, although digits drops leading ones: "0.05" leaves digits "5" and
      // fracDigits 2, so shift is 16 and the result 5 * 10^16 units.
      if (point) ++fracDigits;
      if (!digits.empty() || c != '0') digits += c;  // leading zeros change nothing
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digitCount == 0) return std::nullopt;
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) expNegative = s[i++] == '-';
    const size_t expStart = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      // Stops growing once it has six digits, which is far out of range already, so a long
      // exponent cannot overflow the counter.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (i == expStart) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  if (digits.empty()) return 0;
  const int64_t shift = exponent - static_cast<int64_t>(fracDigits) + Decimal::SCALE;
  const int64_t len = static_cast<int64_t>(digits.size());
  // len + shift is the digit count of the result. MAX_UNITS has 39 digits, so 40 or more can never
  // fit.
  if (len + shift > 39) return Saturate(negative);
  const int64_t used = shift < 0 ? len + shift : len;
  // A negative count means less than a tenth of a unit, which rounds to 0. At exactly 0 the first
  // digit still decides: "5e-19" becomes one unit, "4e-19" becomes none.
  if (used < 0) return 0;
  Units u = 0;
  for (int64_t k = 0; k < used; ++k) {
    u = u * 10 + (digits[static_cast<size_t>(k)] - '0');
  }
  if (shift < 0) {
    if (used < len && digits[static_cast<size_t>(used)] >= '5') ++u;
  } else {
    for (int64_t k = 0; k < shift; ++k) {
      // A 39-digit result can still be too large: "9e20" overflows on its last multiplication and
      // saturates.
      if (__builtin_mul_overflow(u, 10, &u)) return Saturate(negative);
    }
  }
  if (u > MAX_UNITS) return Saturate(negative);
  return negative ? -u : u;
}

}  // namespace

// Needs no saturation: the largest int64_t is about 9.2e18, giving 9.2e36 units.
Decimal Decimal::FromInt(int64_t value) { return FromRawUnits(static_cast<Units>(value) * ONE); }

Decimal Decimal::FromDouble(double value) {
  if (std::isnan(value)) return {};
  if (std::isinf(value)) return FromRawUnits(Saturate(value < 0));
  char text[40];
  // One digit before the point and 14 after make 15 significant digits, so the double 0.1 + 0.2
  // prints as 3.00000000000000e-01 and is stored as exactly 0.3. A locale that prints a comma
  // works too, because ParseUnits takes either separator.
  std::snprintf(text, sizeof text, "%.14e", value);
  return FromRawUnits(ParseUnits(text).value_or(0));
}

Decimal Decimal::FromFloat(float value) {
  if (std::isnan(value)) return {};
  if (std::isinf(value)) return FromRawUnits(Saturate(value < 0));
  char text[40];
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
  return FromRawUnits(ParseUnits(text).value_or(0));
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
  if (text.empty() || text.size() > 400) return std::nullopt;
  const auto u = ParseUnits(text);
  if (!u) return std::nullopt;
  return FromRawUnits(*u);
}

std::string Decimal::ToString() const {
  // The sign is taken from _units because the whole part of -0.5 is 0 and would lose it.
  const bool negative = _units < 0;
  Units whole = negative ? -(_units / ONE) : _units / ONE;
  Units frac = negative ? -(_units % ONE) : _units % ONE;
  std::string intText;
  do {
    intText.insert(intText.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole > 0);
  std::string out = negative ? "-" + intText : intText;
  if (frac == 0) return out;
  std::string fracText(SCALE, '0');
  for (int k = SCALE - 1; k >= 0; --k) {
    // Filled from the right into a string of zeros, so zeros after the point survive: 5 * 10^16
    // units give "05" once the trailing zeros are gone.
    fracText[static_cast<size_t>(k)] = static_cast<char>('0' + static_cast<int>(frac % 10));
    frac /= 10;
  }
  while (!fracText.empty() && fracText.back() == '0') fracText.pop_back();
  return out + "." + fracText;
}

double Decimal::ToDouble() const {
  return static_cast<double>(static_cast<long double>(_units) / static_cast<long double>(ONE));
}

int64_t Decimal::Truncate() const {
  const Units whole = _units / ONE;
  // The unit range reaches about 1.7e20, beyond int64_t, so large values stop at its ends.
  if (whole > INT64_MAX) return INT64_MAX;
  if (whole < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(whole);
}

Decimal Decimal::operator+(Decimal other) const {
  Units out = 0;
  // Overflow needs two operands of the same sign, so the sign of other tells which end to use. The
  // range test also catches -2^127, which fits in Units but lies below MIN_UNITS.
  if (__builtin_add_overflow(_units, other._units, &out) || out > MAX_UNITS || out < MIN_UNITS) {
    return FromRawUnits(Saturate(other._units < 0));
  }
  return FromRawUnits(out);
}

Decimal Decimal::operator-(Decimal other) const { return *this + (-other); }
Decimal Decimal::operator-() const { return FromRawUnits(-_units); }

}  // namespace engine
