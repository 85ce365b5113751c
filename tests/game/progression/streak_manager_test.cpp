// Streaks over calendar days, weeks and months, on the engine's wall clock and a fresh store.
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/progression/StreakManager.h"
#include "engine/ProcessState.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Saving::DateTime;
using QIV::Saving::QIVSave;
using Counters = StreakManager::Counters;

// The result of FromParts is dereferenced unchecked, so the parts must form a real date. The hour
// defaults to noon, for cases where only the date matters.
DateTime At(int y, int mo, int d, int h = 12, int mi = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, 0, 0, DateTime::Kind::Local, 0);
}

// Day 0 is 1 January 2022 and leap days count: 365 + 365 + 366 = 1096 for 1 January 2025. A week
// number is this count divided by 7, rounded down.
TEST(StreakRules, DayCountsAndWeeks) {
  EXPECT_EQ(StreakManager::GetDayCount(At(2022, 1, 1)), 0);
  EXPECT_EQ(StreakManager::GetDayCount(At(2023, 1, 1)), 365);
  EXPECT_EQ(StreakManager::GetDayCount(At(2025, 1, 1)), 1096);
  EXPECT_EQ(StreakManager::GetDayCount(At(2024, 12, 31)), 1095);
}

struct ResetCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  DateTime previous, now;
  Counters after;  // from {5, 6, 7, 8}
};

class StreakResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(StreakResetTest, TheCalendarClearsItsOwnCounter) {
  EXPECT_EQ(StreakManager::CalendarReset({5, 6, 7, 8}, GetParam().previous, GetParam().now), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreakResetTest,
    ::testing::Values(
        ResetCase{"SameDay", At(2025, 3, 4, 9), At(2025, 3, 4, 23), {5, 6, 7, 8}},
        ResetCase{"NextDaySameWeek", At(2025, 3, 4), At(2025, 3, 5), {0, 6, 7, 8}},
        // 31 January 2025 is day count 1126 (week 160), 1 February 1127 (week 161).
        ResetCase{"MonthEndAcrossAWeek", At(2025, 1, 31), At(2025, 2, 1), {0, 0, 0, 8}},
        // 1095 / 7 == 1096 / 7: the week stays across the new year.
        ResetCase{"NewYearSameWeek", At(2024, 12, 31), At(2025, 1, 1), {0, 6, 0, 8}},
        ResetCase{"SameDayOfAnotherYear", At(2024, 3, 4), At(2025, 3, 4), {0, 0, 0, 8}},
        ResetCase{"ClockSetBack", At(2025, 3, 5), At(2025, 3, 4), {5, 6, 7, 8}}),
    [](const auto& test) { return std::string(test.param.name); });

class StreakStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  }
  void TearDown() override { engine::ResetProcessState(); }
  // Moves the engine's clock so that its local time reads `to`.
  static void ClockTo(const DateTime& to) {
    engine::Clock::Advance(to.ToUnixMilliseconds() - StreakManager::LocalNow().ToUnixMilliseconds());
  }
  static Counters Now() {
    return {StreakManager::DailyStreak(), StreakManager::WeeklyStreak(), StreakManager::MonthlyStreak(),
            StreakManager::AllTimeStreak()};
  }
};

TEST_F(StreakStoreTest, WinsAddARetryClearsAndTheCountersSurviveARestart) {
  const DateTime today = StreakManager::LocalNow();
  StreakManager streaks;
  streaks.LoadStreaks();
  EXPECT_EQ(Now(), (Counters{0, 0, 0, 0}));
  EXPECT_EQ(QIVSave::LoadJsonObject<DateTime>(StreakManager::PREVIOUS_DATE_TIME_KEY, DateTime{}).Year(), today.Year());
  StreakManager::LogStreak();
  StreakManager::LogStreak();
  EXPECT_EQ(Now(), (Counters{2, 2, 2, 2}));
  StreakManager::Reset();  // a restart
  streaks.LoadStreaks();
  EXPECT_EQ(Now(), (Counters{2, 2, 2, 2}));
  StreakManager::LoseStreak();
  EXPECT_EQ(Now(), (Counters{0, 0, 0, 0}));
  EXPECT_EQ(QIVSave::LoadInt(StreakManager::ALL_TIME_KEY, -1), 0);
}

TEST_F(StreakStoreTest, TheFirstWinOfANewDayReadsOne) {
  // Saved at 23:59, won at 00:01 with no save between: the new day clears first, then the win adds.
  ClockTo(At(2025, 3, 4, 23, 59));
  StreakManager streaks;
  streaks.LoadStreaks();
  StreakManager::LogStreak();
  ClockTo(At(2025, 3, 5, 0, 1));
  StreakManager::LogStreak();
  // Without the clearing this would read 2, and clearing after the win would leave 0. The all-time
  // counter keeps both wins.
  EXPECT_EQ(StreakManager::DailyStreak(), 1);
  EXPECT_EQ(StreakManager::AllTimeStreak(), 2);
}

TEST_F(StreakStoreTest, AClockSetBackStillSavesTheCountersAndKeepsTheLaterTime) {
  ClockTo(At(2025, 3, 5, 10));
  StreakManager streaks;
  streaks.LoadStreaks();
  // LoadStreaks has already saved the time of 5 March 10:00, which the win on 4 March must not
  // replace. With the earlier time stored, returning to 5 March would look like a new day and
  // clear the daily counter.
  const DateTime later = QIVSave::LoadJsonObject<DateTime>(StreakManager::PREVIOUS_DATE_TIME_KEY, DateTime{});
  ClockTo(At(2025, 3, 4, 10));
  StreakManager::LogStreak();
  EXPECT_EQ(QIVSave::LoadInt(StreakManager::DAILY_KEY, 0), 1) << "the win is saved";
  EXPECT_EQ(QIVSave::LoadJsonObject<DateTime>(StreakManager::PREVIOUS_DATE_TIME_KEY, DateTime{}), later);
}

TEST_F(StreakStoreTest, AStoredTimeThatDoesNotParseCountsAsTodayAndIsLogged) {
  QIVSave::SaveInt(StreakManager::DAILY_KEY, 4);
  // The inner quotes make this a valid JSON string, so it is the date inside that fails to parse.
  // The fallback to today keeps the stored 4 from being cleared.
  QIVSave::SaveString(StreakManager::PREVIOUS_DATE_TIME_KEY, "\"yesterday-ish\"");
  engine::LogCapture log;
  StreakManager streaks;
  streaks.LoadStreaks();
  EXPECT_EQ(StreakManager::DailyStreak(), 4) << "today 00:00 is the same day";
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << log.Text();
}

}  // namespace
}  // namespace game
