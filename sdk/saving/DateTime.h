#pragma once
// A calendar date-time as the save store keeps it: a wall-clock time in 100 ns ticks since
// 0001-01-01T00:00:00, and what that wall clock is: UTC, a local time with its UTC offset, or
// unspecified. Its stored form is the ISO 8601 round-trip text
//
//   2025-01-05T14:03:07.1234567+01:00   local (offset +hh:mm / -hh:mm)
//   2025-01-05T13:03:07.1234567Z        UTC
//   2025-01-05T14:03:07.1234567         unspecified
//
// with the fraction written to at most seven digits, trailing zeros dropped (no "." when whole),
// and read with zero to seven digits. In a JSON record it is that text as a JSON string.
//
// A local time keeps the offset it was read or made with rather than being moved to the
// machine's present zone, so a stored day stays the day it was.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace QIV::Saving {

class DateTime {
 public:
  enum class Kind { Unspecified = 0, Utc = 1, Local = 2 };

  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
  static constexpr int MAX_OFFSET_MINUTES = 14 * 60;

  // 0001-01-01T00:00:00, unspecified.
  DateTime() = default;

  // Empty unless every part is in range: years 1..9999, a real day of that month (Gregorian),
  // 0..23 hours, 0..59 minutes and seconds, 0 <= fractionTicks < TICKS_PER_SECOND, and for a local
  // time an offset within +-14:00. The offset is ignored for the other kinds.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                           int64_t fractionTicks, Kind kind, int offsetMinutes = 0);
  // The instant as a UTC time. Empty outside years 1..9999.
  static std::optional<DateTime> FromUnixMilliseconds(int64_t milliseconds);
  // The instant as a local time with the given offset. Empty outside years 1..9999 or offsets.
  static std::optional<DateTime> LocalFromUnixMilliseconds(int64_t milliseconds, int offsetMinutes);
  // The machine's local time now, with the offset its zone has now.
  static DateTime Now();

  // Empty for anything that is not wholly the round-trip text above.
  static std::optional<DateTime> Parse(std::string_view text);
  std::string ToString() const;

  int64_t Ticks() const { return _ticks; }
  Kind GetKind() const { return _kind; }
  int OffsetMinutes() const { return _offsetMinutes; }

  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;  // 1 for 1 January
  int Hour() const;
  int Minute() const;
  int Second() const;
  // The same day at 00:00, same kind and offset.
  DateTime Date() const;

  // The instant in milliseconds since 1970-01-01T00:00:00Z (truncated towards the past); an
  // unspecified time is taken as UTC.
  int64_t ToUnixMilliseconds() const;

  // Equal when wall clock, kind and offset are all equal: what a store round trip keeps.
  bool operator==(const DateTime&) const = default;

 private:
  DateTime(int64_t ticks, Kind kind, int offsetMinutes) : _ticks(ticks), _kind(kind), _offsetMinutes(offsetMinutes) {}
  struct Civil {
    int year, month, day;
  };
  Civil CivilDate() const;

  int64_t _ticks = 0;
  Kind _kind = Kind::Unspecified;
  int _offsetMinutes = 0;  // 0 unless local
};

template <class Json>
void to_json(Json& j, const DateTime& value) {
  j = value.ToString();
}

template <class Json>
void from_json(const Json& j, DateTime& value) {
  if (!j.is_string()) throw std::invalid_argument(std::string("expected a date-time text, found ") + j.type_name());
  const auto parsed = DateTime::Parse(j.template get_ref<const std::string&>());
  if (!parsed) throw std::invalid_argument("not a round-trip date-time: " + j.template get<std::string>().substr(0, 40));
  value = *parsed;
}

}  // namespace QIV::Saving
