/*
 * Pins down the save layer's date-time value through its text form, its calendar parts and Unix
 * milliseconds, the current time, and its storage through QIVSave. Fixed values are built with
 * Parse, whose optional result is dereferenced directly where the text is known to be valid, so a
 * parsing fault also breaks the calendar and storage tests. The text form ties the tests together:
 * what ToString must write is what the store must hold, wrapped in JSON quotes. The storage test
 * works on process-wide state, so it installs a memory bridge first and resets QIVSave last.
 */
#include "sdk/saving/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/Log.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {
namespace {

TEST(DateTimeTest, RoundTripTextsReadAndWriteByteForByte) {
  // No fraction here ends in a zero, since ToString drops trailing zeros and the text would not
  // come back unchanged. The list also holds the edges: years 1 and 9999, offsets of 14 hours both
  // ways, and a seventh digit of 1.
  for (const char* text : {"2025-01-05T14:03:07.1234567+01:00", "2024-02-29T23:59:59Z", "2022-01-01T00:00:00",
                           "2025-06-30T08:00:00.5-05:30", "2025-06-30T08:00:00+00:00", "0001-01-01T00:00:00Z",
                           "9999-12-31T23:59:59.9999999+14:00", "2000-02-29T12:00:00.0000001-14:00"}) {
    const auto parsed = DateTime::Parse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->ToString(), text);
  }
  // Fewer or padded fraction digits read as the same time; written with trailing zeros dropped.
  EXPECT_EQ(DateTime::Parse("2025-01-05T14:03:07.1200000+01:00")->ToString(), "2025-01-05T14:03:07.12+01:00");
  // A fraction of zeros loses its point as well as its digits.
  EXPECT_EQ(DateTime::Parse("2025-01-05T14:03:07.0000000Z")->ToString(), "2025-01-05T14:03:07Z");
  EXPECT_EQ(DateTime::Parse("2025-01-05T14:03:07.12Z"), DateTime::Parse("2025-01-05T14:03:07.1200000Z"));
  // A zero offset keeps no sign, yet it stays an offset and does not turn into Z.
  EXPECT_EQ(DateTime::Parse("2025-01-05T14:03:07-00:00")->ToString(), "2025-01-05T14:03:07+00:00");
}

TEST(DateTimeTest, AnythingButTheWholeRoundTripFormIsRefused) {
  for (const char* text : {"", "2025-01-05", "2023-02-29T00:00:00", "1900-02-29T00:00:00", "2025-13-01T00:00:00",
                           "2025-04-31T00:00:00", "0000-12-31T00:00:00Z", "2025-01-05T24:00:00", "2025-01-05T14:60:00",
                           "2025-01-05T14:03:60", "2025-01-05T14:03:07.12345678Z", "2025-01-05T14:03:07.Z",
                           "2025-01-05 14:03:07", "2025-1-05T14:03:07", "+025-01-05T14:03:07", "2025-01-05T14:03:07+1:00",
                           "2025-01-05T14:03:07+01", "2025-01-05T14:03:07+15:00", "2025-01-05T14:03:07+01:60",
                           "2025-01-05T14:03:07Zjunk", "2025-01-05T14:03:07z", "2025-01-05T14:03:07+01:00 "}) {
    EXPECT_FALSE(DateTime::Parse(text)) << text;
  }
}

TEST(DateTimeTest, CalendarPartsAndTheInstantFollowTheOffset) {
  const DateTime t = *DateTime::Parse("2025-01-05T14:03:07.1234567+01:00");
  // Ticks are 100 ns steps from year 1 to the wall-clock reading 14:03:07; the UTC instant would
  // be 36,000,000,000 fewer.
  EXPECT_EQ(t.Ticks(), 638716825871234567);
  EXPECT_EQ(t.GetKind(), DateTime::Kind::Local);
  EXPECT_EQ(t.OffsetMinutes(), 60);
  EXPECT_EQ((std::array{t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(), t.DayOfYear()}),
            (std::array{2025, 1, 5, 14, 3, 7, 5}));
  EXPECT_EQ(t.Date().ToString(), "2025-01-05T00:00:00+01:00");
  // 14:03:07 at +01:00 is 13:03:07 UTC, and the digits 4567 below the millisecond are cut off.
  EXPECT_EQ(t.ToUnixMilliseconds(), 1736082187123);
  EXPECT_EQ(DateTime::LocalFromUnixMilliseconds(1736082187123, 60)->ToString(), "2025-01-05T14:03:07.123+01:00");
  EXPECT_EQ(DateTime::FromUnixMilliseconds(1736082187123)->ToString(), "2025-01-05T13:03:07.123Z");

  EXPECT_EQ(DateTime::Parse("2024-12-31T00:00:00")->DayOfYear(), 366);
  // 31 + 29 + 1 = 61, because 2000 divides by 400; 1900 does not, which gives 60 on the next line.
  EXPECT_EQ(DateTime::Parse("2000-03-01T00:00:00")->DayOfYear(), 61);
  EXPECT_EQ(DateTime::Parse("1900-03-01T00:00:00")->DayOfYear(), 60);
  EXPECT_EQ(DateTime::Parse("2100-12-31T00:00:00")->Day(), 31);

  // Before the epoch the instant rounds towards the past, and back.
  EXPECT_EQ(DateTime::FromUnixMilliseconds(-1)->ToString(), "1969-12-31T23:59:59.999Z");
  // One tick before the epoch is -0.0001 ms; cutting towards zero would give 0.
  EXPECT_EQ(DateTime::Parse("1969-12-31T23:59:59.9999999Z")->ToUnixMilliseconds(), -1);
  // Outside values never overflow into a wrong date.
  for (int64_t ms : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), int64_t{-62135596800001}})
    EXPECT_FALSE(DateTime::FromUnixMilliseconds(ms)) << ms;
  EXPECT_FALSE(DateTime::LocalFromUnixMilliseconds(0, 15 * 60));
  EXPECT_FALSE(DateTime::LocalFromUnixMilliseconds(-62135596800000, -60));  // before year 1 once shifted
}

TEST(DateTimeTest, NowIsTheLocalPresent) {
  const DateTime now = DateTime::Now();
  const int64_t systemMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_EQ(now.GetKind(), DateTime::Kind::Local);
  // Both sides are UTC milliseconds, so the machine's zone does not matter; the tolerance covers
  // the time between the two clock reads.
  EXPECT_LE(std::llabs(now.ToUnixMilliseconds() - systemMs), 5000);
}

struct Stamp {
  DateTime when;
  int32_t count = 0;
  // The tuple's order is the key order expected in the stored JSON.
  static constexpr auto Fields() { return std::make_tuple(Field("when", &Stamp::when), Field("count", &Stamp::count)); }
  bool operator==(const Stamp&) const = default;
};

TEST(DateTimeTest, TheSaveStoreKeepsADateTimeAsItsRoundTripText) {
  QIVSave::UseBridge(std::make_unique<MemorySaveBridge>());
  const DateTime t = *DateTime::Parse("2025-01-05T14:03:07.1234567+01:00");
  EXPECT_TRUE(QIVSave::SaveJsonObject("KM_PreviousDateTime", t));
  EXPECT_EQ(QIVSave::LoadString("KM_PreviousDateTime"), "\"2025-01-05T14:03:07.1234567+01:00\"");
  // The fallback differs from t, so a failed load cannot pass for a good one.
  EXPECT_EQ(QIVSave::LoadJsonObject("KM_PreviousDateTime", DateTime{}), t);

  EXPECT_TRUE(QIVSave::SaveJsonObject("stamp", Stamp{t, 3}));
  EXPECT_EQ(QIVSave::LoadString("stamp"), R"({"when":"2025-01-05T14:03:07.1234567+01:00","count":3})");
  EXPECT_EQ(QIVSave::LoadJsonObject("stamp", Stamp{}), (Stamp{t, 3}));

  const DateTime fallback = *DateTime::Parse("2022-01-01T00:00:00+02:00");
  for (const char* bad : {"\"2025-02-30T00:00:00\"", "1736082187123", "null"}) {
    QIVSave::SaveString("KM_PreviousDateTime", bad);
    // Made after the save and anew for each text, so the count covers this one load.
    engine::LogCapture log;
    EXPECT_EQ(QIVSave::LoadJsonObject("KM_PreviousDateTime", fallback), fallback) << bad;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << bad;
  }
  QIVSave::Reset();
}

}  // namespace
}  // namespace QIV::Saving
