/*
 * Converts numbers to and from their stored text without consulting the locale. Formatting of
 * fractions starts from the shortest digits that read back exactly, then rounds and strips zeros
 * to fit a decimal limit. Parsing trims blanks, allows one leading plus and succeeds only if the
 * whole text is a number; failure is an empty optional, not an exception. The functions share no
 * state.
 */
#include "sdk/saving/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace QIV::Saving {
namespace {

template <class T>
std::string FormatFixed(T value, int maxDecimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Room for every integer digit of the largest value, or every leading zero of the smallest
  // subnormal; fixed never uses an exponent.
  constexpr size_t size = static_cast<size_t>(std::numeric_limits<T>::max_exponent10 -
                                              std::numeric_limits<T>::min_exponent10 + 128);
  char buf[size];
  char* first = buf;
  char* last = buf + size;
  // Shortest round-trip digits first, so 0.1 stays "0.1"; only when that needs more decimals than
  // the pattern allows is the value rounded to the pattern's last decimal.
  auto res = std::to_chars(first, last, value, std::chars_format::fixed);
  // This view looks into buf, so it must not be read once the second to_chars has written there.
  const std::string_view shortest(first, static_cast<size_t>(res.ptr - first));
  const size_t dot = shortest.find('.');
  // With a limit of ten, 0.1 + 0.2 first prints as 0.30000000000000004, which has 17 decimals, so
  // it is printed again as 0.3000000000 and stripped to 0.3 below.
  if (dot != std::string_view::npos && shortest.size() - dot - 1 > static_cast<size_t>(maxDecimals)) {
    res = std::to_chars(first, last, value, std::chars_format::fixed, maxDecimals);
  }
  std::string text(first, static_cast<size_t>(res.ptr - first));
  // Without this check the zeros of 100 would be stripped as well, leaving 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // The value -1e-11 rounds to -0.0000000000, is stripped to -0 and ends up as 0.
  if (text == "-0") text = "0";
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

template <class T>
std::optional<T> ParseFloating(std::string_view text) {
  text = Trim(text);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars takes no plus sign, hence the removal above; without this test "+-5" would then
  // read as -5.
  if (text.empty() || (plus && (text.front() == '+' || text.front() == '-'))) return std::nullopt;
  if (text == "Infinity" || text == "-Infinity") {
    return text.front() == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  // Older builds wrote the locale's separator; a text with both marks is grouping, which no build wrote.
  std::string copy;
  // "1,5" becomes "1.5" and "1,234" reads as 1.234, while "1,234.5" and "1,2,3" are refused.
  const size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    if (text.find('.') != std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    copy.assign(text);
    copy[comma] = '.';
    // copy is declared outside this block because text points into it until from_chars is done.
    text = copy;
  }
  T value{};
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // A leftover character, as in "12abc", or a value out of range gives no result.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string NumberText::FormatLong(int64_t value) { return std::to_string(value); }
std::string NumberText::FormatDouble(double value) { return FormatFixed(value, DOUBLE_DECIMALS); }
std::string NumberText::FormatDecimal(long double value) { return FormatFixed(value, DECIMAL_DECIMALS); }

std::optional<int64_t> NumberText::ParseLong(std::string_view text) {
  text = Trim(text);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && (text.front() == '+' || text.front() == '-'))) return std::nullopt;
  int64_t value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.5" stops at the point and 9223372036854775808 overflows, so both are refused.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> NumberText::ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<long double> NumberText::ParseDecimal(std::string_view text) {
  return ParseFloating<long double>(text);
}

}  // namespace QIV::Saving
