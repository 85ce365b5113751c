#include "game/progression/StreakManager.h"

#include <ctime>

#include "engine/Clock.h"
#include "engine/ProcessState.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::DateTime;
using QIV::Saving::QIVSave;

DateTime StreakManager::LocalNow() {
  const int64_t ms = engine::Clock::NowMs();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  int offsetMinutes = 0;
  // tm_gmtoff is in seconds east of UTC, hence the division by 60. If the conversion fails, the
  // offset stays 0.
  if (localtime_r(&seconds, &local)) offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  if (auto made = DateTime::LocalFromUnixMilliseconds(ms, offsetMinutes)) return *made;
  return DateTime::Now();
}

// 1 January 2022 counts as 0, and 3 January 2023 as 2 + 365 = 367.
int32_t StreakManager::GetDayCount(const DateTime& d) {
  int32_t count = d.DayOfYear() - 1;
  for (int32_t year = 2022; year < d.Year(); ++year) count += YearLength(year);
  // Before 2022 the count goes below zero; weeks still fall in blocks of seven.
  for (int32_t year = d.Year(); year < 2022; ++year) count -= YearLength(year);
  return count;
}

// The year is compared too, since the same day number comes round again each year.
bool StreakManager::DifferentDay(const DateTime& a, const DateTime& b) {
  return a.DayOfYear() != b.DayOfYear() || a.Year() != b.Year();
}

// Days 0 to 6 form block 0 and days -7 to -1 form block -1. Plain division would put -6 to 6 into
// one block.
bool StreakManager::DifferentWeek(const DateTime& a, const DateTime& b) {
  // Floor division, so a count below zero stays in its own block.
  const auto week = [](int32_t days) { return days >= 0 ? days / 7 : (days - 6) / 7; };
  return week(GetDayCount(a)) != week(GetDayCount(b));
}

bool StreakManager::DifferentMonth(const DateTime& a, const DateTime& b) {
  return a.Month() != b.Month() || a.Year() != b.Year();
}

StreakManager::Counters StreakManager::CalendarReset(Counters c, const DateTime& previous, const DateTime& now) {
  // Without this return, a clock set back to yesterday would look like a new day and clear the
  // daily count.
  if (now.ToUnixMilliseconds() < previous.ToUnixMilliseconds()) return c;
  if (DifferentDay(previous, now)) c.daily = 0;
  if (DifferentWeek(previous, now)) c.weekly = 0;
  if (DifferentMonth(previous, now)) c.monthly = 0;
  return c;
}

namespace {
// The fallback falls on the same day as now, so a missing time clears no counter.
DateTime PreviousOr(const DateTime& now) {
  // Nothing stored, or text that does not parse (logged by the store): today at 00:00.
  return QIVSave::LoadJsonObject<DateTime>(StreakManager::PREVIOUS_DATE_TIME_KEY, now.Date());
}
int32_t Plus1(int32_t v) { return v < INT32_MAX ? v + 1 : v; }
}  // namespace

void StreakManager::Store(const Counters& c, const DateTime& previous, const DateTime& now) {
  _counters = c;
  QIVSave::Transaction commit;
  QIVSave::SaveInt(DAILY_KEY, c.daily);
  QIVSave::SaveInt(WEEKLY_KEY, c.weekly);
  QIVSave::SaveInt(MONTHLY_KEY, c.monthly);
  QIVSave::SaveInt(ALL_TIME_KEY, c.allTime);
  // A clock set back keeps the later stored time, so the days it already counted stay counted.
  const bool back = now.ToUnixMilliseconds() < previous.ToUnixMilliseconds();
  QIVSave::SaveJsonObject(PREVIOUS_DATE_TIME_KEY, back ? previous : now);
}

void StreakManager::LoadStreaks() {
  _counters = {QIVSave::LoadInt(DAILY_KEY, 0), QIVSave::LoadInt(WEEKLY_KEY, 0), QIVSave::LoadInt(MONTHLY_KEY, 0),
               QIVSave::LoadInt(ALL_TIME_KEY, 0)};
  // Saving straight after loading applies the resets for days that passed while the game was
  // closed.
  SaveStreaks();
}

void StreakManager::SaveStreaks() {
  const DateTime now = LocalNow();
  const DateTime previous = PreviousOr(now);
  Store(CalendarReset(_counters, previous, now), previous, now);
}

void StreakManager::LogStreak() {
  const DateTime now = LocalNow();
  const DateTime previous = PreviousOr(now);
  Counters c = CalendarReset(_counters, previous, now);
  // Added after the reset: with daily and weekly both at 4 and a new day in the same week, they
  // become 1 and 5.
  c = {Plus1(c.daily), Plus1(c.weekly), Plus1(c.monthly), Plus1(c.allTime)};
  Store(c, previous, now);
}

void StreakManager::LoseStreak() {
  const DateTime now = LocalNow();
  // The previous time is still passed on, so that Store can keep it when the clock has gone back.
  Store({}, PreviousOr(now), now);
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"StreakManager", engine::ResetStage::Game,
                                                           &game::StreakManager::Reset};
}  // namespace
