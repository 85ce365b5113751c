#pragma once
// Consecutive won levels within the current day, seven-day week and month, and of all time. A win
// adds one to each; a retry after a loss and a level reset clear them; a new day, week or month
// clears its own. The counters and the time of the last save survive restarts.
//
// The calendar is the local time of the engine's wall clock (engine::Clock), so a scripted run
// that moves the clock moves the days too. Weeks are blocks of seven day counts from 1 January
// 2022.
#include <cstdint>

#include "engine/Component.h"
#include "sdk/saving/DateTime.h"

namespace game {

struct StreakCounters {
  int32_t daily = 0, weekly = 0, monthly = 0, allTime = 0;
  bool operator==(const StreakCounters&) const = default;
};

class StreakManager : public engine::Component {
 public:
  static constexpr const char* DAILY_KEY = "KM_DailyStreak";
  static constexpr const char* WEEKLY_KEY = "KM_WeeklyStreak";
  static constexpr const char* MONTHLY_KEY = "KM_MonthlyStreak";
  static constexpr const char* ALL_TIME_KEY = "KM_AllTimeStreak";
  static constexpr const char* PREVIOUS_DATE_TIME_KEY = "KM_PreviousDateTime";

  using Counters = StreakCounters;

  // Acts on its first frame and on calls only.
  StreakManager() { SetReceivesFrameCalls(false); }

  static int32_t DailyStreak() { return _counters.daily; }
  static int32_t WeeklyStreak() { return _counters.weekly; }
  static int32_t MonthlyStreak() { return _counters.monthly; }
  static int32_t AllTimeStreak() { return _counters.allTime; }

  void LoadStreaks();
  // A won level: the calendar resets first (the first win of a new day reads 1), then one more each.
  static void LogStreak();
  // A retry after a loss, or a level reset: all four back to 0.
  static void LoseStreak();
  // Applies the calendar resets since the stored time and stores the counters and the time.
  static void SaveStreaks();

  // The counters after moving from `previous` to `now`. A clock that went back resets nothing.
  static Counters CalendarReset(Counters c, const QIV::Saving::DateTime& previous, const QIV::Saving::DateTime& now);
  static bool DifferentDay(const QIV::Saving::DateTime& a, const QIV::Saving::DateTime& b);
  static bool DifferentWeek(const QIV::Saving::DateTime& a, const QIV::Saving::DateTime& b);
  static bool DifferentMonth(const QIV::Saving::DateTime& a, const QIV::Saving::DateTime& b);
  static int32_t GetDayCount(const QIV::Saving::DateTime& d);
  static int32_t YearLength(int32_t year) { return year % 4 == 0 ? 366 : 365; }

  // The local time of the engine's wall clock.
  static QIV::Saving::DateTime LocalNow();
  static void Reset() { _counters = {}; }

 protected:
  void Start() override { LoadStreaks(); }

 private:
  static void Store(const Counters& c, const QIV::Saving::DateTime& previous, const QIV::Saving::DateTime& now);
  static inline Counters _counters;
};

}  // namespace game
