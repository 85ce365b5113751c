#include "sdk/saving/DateTime.h"

#include <array>
#include <chrono>
#include <ctime>

namespace QIV::Saving {
namespace {

constexpr std::array<int, 13> DAYS_BEFORE_MONTH = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Days in the first `months` months (0 .. 12) of a common year.
constexpr int DaysBeforeMonth(int months) { return DAYS_BEFORE_MONTH[static_cast<size_t>(months)]; }

constexpr bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
  return DaysBeforeMonth(month) - DaysBeforeMonth(month - 1) + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Days from 0001-01-01 to 1 January of `year`.
constexpr int64_t DaysBeforeYear(int year) {
  // Counts the leap days of the finished years only. For 1970, y is 1969: 718685 + 492 - 19 + 4 =
  // 719162 days.
  const int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

constexpr int64_t TICKS_PER_MINUTE = 60 * DateTime::TICKS_PER_SECOND;
constexpr int64_t TICKS_PER_MILLISECOND = DateTime::TICKS_PER_SECOND / 1000;
// The last tick of 31 December 9999.
constexpr int64_t MAX_TICKS = DaysBeforeYear(10000) * DateTime::TICKS_PER_DAY - 1;
constexpr int64_t UNIX_EPOCH_TICKS = DaysBeforeYear(1970) * DateTime::TICKS_PER_DAY;

// Rounds down where plain division rounds towards zero: one tick before 1970 is FloorDiv(-1,
// 10000) = -1, not 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Reads exactly `count` ASCII digits at `pos`.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
  // On failure `out` is left unset, so callers must not read it after a false return.
  if (pos + count > text.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, Kind kind, int offsetMinutes) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  if (fractionTicks < 0 || fractionTicks >= TICKS_PER_SECOND) return std::nullopt;
  if (kind == Kind::Local) {
    if (offsetMinutes < -MAX_OFFSET_MINUTES || offsetMinutes > MAX_OFFSET_MINUTES) return std::nullopt;
  } else {
    offsetMinutes = 0;
  }
  const int64_t days = DaysBeforeYear(year) + DaysBeforeMonth(month - 1) + (month > 2 && IsLeap(year) ? 1 : 0) + day - 1;
  const int64_t seconds = (static_cast<int64_t>(hour) * 60 + minute) * 60 + second;
  return DateTime(days * TICKS_PER_DAY + seconds * TICKS_PER_SECOND + fractionTicks, kind, offsetMinutes);
}

std::optional<DateTime> DateTime::LocalFromUnixMilliseconds(int64_t milliseconds, int offsetMinutes) {
  if (offsetMinutes < -MAX_OFFSET_MINUTES || offsetMinutes > MAX_OFFSET_MINUTES) return std::nullopt;
  // Bounds first: the tick count of an outside value must not overflow.
  constexpr int64_t minMs = -UNIX_EPOCH_TICKS / TICKS_PER_MILLISECOND;
  constexpr int64_t maxMs = (MAX_TICKS - UNIX_EPOCH_TICKS) / TICKS_PER_MILLISECOND;
  if (milliseconds < minMs || milliseconds > maxMs) return std::nullopt;
  const int64_t ticks = UNIX_EPOCH_TICKS + milliseconds * TICKS_PER_MILLISECOND + offsetMinutes * TICKS_PER_MINUTE;
  // The offset can still push an instant near either end out of range: the earliest millisecond
  // with offset -60 gives negative ticks.
  if (ticks < 0 || ticks > MAX_TICKS) return std::nullopt;
  return DateTime(ticks, Kind::Local, offsetMinutes);
}

std::optional<DateTime> DateTime::FromUnixMilliseconds(int64_t milliseconds) {
  auto local = LocalFromUnixMilliseconds(milliseconds, 0);
  if (!local) return std::nullopt;
  // With offset 0 the wall clock already equals UTC, so only the kind changes.
  return DateTime(local->_ticks, Kind::Utc, 0);
}

DateTime DateTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  int offsetMinutes = 0;
  // tm_gmtoff is in seconds east of UTC. If the zone lookup fails, the offset stays 0 and the time
  // reads as UTC's wall clock.
  if (localtime_r(&seconds, &local)) offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  if (auto made = LocalFromUnixMilliseconds(ms, offsetMinutes)) return *made;
  return DateTime(UNIX_EPOCH_TICKS, Kind::Local, 0);  // a clock outside years 1..9999
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  int year, month, day, hour, minute, second;
  if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second))
    return std::nullopt;
  // The digit reads above reached index 18, so these separator positions exist.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  size_t pos = 19;
  int64_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (text[pos++] - '0');
    }
    if (digits == 0) return std::nullopt;
    // Scales the digits to ticks: ".25" reads as 25 and becomes 2500000, a quarter of a second.
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }
  Kind kind = Kind::Unspecified;
  int offset = 0;
  if (pos < text.size() && text[pos] == 'Z') {
    kind = Kind::Utc;
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int oh, om;
    // The length test guards the ':' lookup, as the hour digits may be the end of the text.
    if (!ReadDigits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
        !ReadDigits(text, pos + 4, 2, om) || om > 59)
      return std::nullopt;
    // "-05:30" gives -(5 * 60 + 30) = -330. Hours are not limited here; FromParts refuses anything
    // beyond 14:00.
    offset = (oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
    kind = Kind::Local;
    pos += 6;
  }
  // Leftover characters make the whole text invalid, including a second zone mark.
  if (pos != text.size()) return std::nullopt;
  return FromParts(year, month, day, hour, minute, second, fraction, kind, offset);
}

std::string DateTime::ToString() const {
  const Civil c = CivilDate();
  std::string out;
  out.reserve(33);
  AppendPadded(out, c.year, 4);
  out += '-';
  AppendPadded(out, c.month, 2);
  out += '-';
  AppendPadded(out, c.day, 2);
  out += 'T';
  AppendPadded(out, Hour(), 2);
  out += ':';
  AppendPadded(out, Minute(), 2);
  out += ':';
  AppendPadded(out, Second(), 2);
  if (const int64_t fraction = _ticks % TICKS_PER_SECOND; fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Leading zeros carry the place value, so they go in before trailing ones are cut: 50000 ticks
    // become "0050000", then ".005". A nonzero fraction leaves at least one digit.
    digits.insert(0, 7 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
  }
  if (_kind == Kind::Utc) {
    out += 'Z';
  } else if (_kind == Kind::Local) {
    // Offset 0 is written "+00:00", which keeps a local time distinct from a UTC one on reading
    // back.
    out += _offsetMinutes < 0 ? '-' : '+';
    const int magnitude = _offsetMinutes < 0 ? -_offsetMinutes : _offsetMinutes;
    AppendPadded(out, magnitude / 60, 2);
    out += ':';
    AppendPadded(out, magnitude % 60, 2);
  }
  return out;
}

DateTime::Civil DateTime::CivilDate() const {
  // Whole 400-, 100-, 4- and 1-year blocks; the last block of each kind is one day longer.
  int64_t days = _ticks / TICKS_PER_DAY;
  const int64_t n400 = days / 146097;
  days %= 146097;
  int64_t n100 = days / 36524;
  if (n100 == 4) n100 = 3;
  days -= n100 * 36524;
  const int64_t n4 = days / 1461;
  days %= 1461;
  int64_t n1 = days / 365;
  if (n1 == 4) n1 = 3;
  days -= n1 * 365;
  const int year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  const int leap = IsLeap(year) ? 1 : 0;
  int month = 1;
  while (month < 12 && days >= DaysBeforeMonth(month) + (month >= 2 ? leap : 0)) ++month;
  const int64_t before = DaysBeforeMonth(month - 1) + (month > 2 ? leap : 0);
  return Civil{year, month, static_cast<int>(days - before + 1)};
}

int DateTime::Year() const { return CivilDate().year; }
int DateTime::Month() const { return CivilDate().month; }
int DateTime::Day() const { return CivilDate().day; }
int DateTime::DayOfYear() const { return static_cast<int>(_ticks / TICKS_PER_DAY - DaysBeforeYear(Year()) + 1); }
int DateTime::Hour() const { return static_cast<int>(_ticks % TICKS_PER_DAY / (3600 * TICKS_PER_SECOND)); }
// Days are whole hours and hours whole minutes, so the remainder can be taken from the full tick
// count without removing the date first.
int DateTime::Minute() const { return static_cast<int>(_ticks % (3600 * TICKS_PER_SECOND) / TICKS_PER_MINUTE); }
int DateTime::Second() const { return static_cast<int>(_ticks % TICKS_PER_MINUTE / TICKS_PER_SECOND); }

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % TICKS_PER_DAY, _kind, _offsetMinutes); }

int64_t DateTime::ToUnixMilliseconds() const {
  // Taking the offset off turns wall clock into UTC: 14:03 at +01:00 is 13:03. Other kinds hold
  // offset 0 and pass unchanged.
  const int64_t instant = _ticks - _offsetMinutes * TICKS_PER_MINUTE;
  return FloorDiv(instant - UNIX_EPOCH_TICKS, TICKS_PER_MILLISECOND);
}

}  // namespace QIV::Saving
