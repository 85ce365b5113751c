#pragma once
// The player's record beyond what the game already keeps: levels won, losses, retries and resets,
// matches made, and the best of each win streak. Stored as one JSON object under
// "TS_PlayerRecord" (the "TS_" keys are this game's own additions; the "KM_" keys keep their
// meaning). Every count is written in the commit of the moment it counts (the winning move, the
// move that fills the hand, the retry, the reset), so a kill never splits a moment from its count.
//
// Figures the game stores already are read where they live: the current streaks (StreakManager),
// the time in play ("KM_cGameTime"), the capsules opened (GachaLogger), the icons owned.
#include <cstdint>
#include <tuple>

#include "sdk/saving/RecordJson.h"

namespace game {

struct PlayerRecordData {
  int32_t levelsWon = 0;
  int32_t levelsLost = 0;  // hands filled; a continue may still win that level
  int32_t retries = 0;     // lost levels dealt again
  int32_t resets = 0;      // levels given up from the settings
  int32_t matchesMade = 0;
  int32_t bestDailyStreak = 0, bestWeeklyStreak = 0, bestMonthlyStreak = 0, bestAllTimeStreak = 0;
  // The puzzle of the day: only the first try of a date counts, and only for a date later than
  // the last one counted (a clock set back replays, it never tries again).
  int32_t dailyPuzzleStreak = 0, bestDailyPuzzleStreak = 0;  // days solved in a row
  int32_t dailyTried = 0, dailySolved = 0;
  int32_t dailyBestSeconds = 0;  // 0 until one is solved
  int32_t dailyLastDay = 0;      // days since 1970 of the last counted try; 0 before any
  int32_t dailyLastSolved = 0;   // 1 when that try was solved

  static constexpr auto Fields() {
    using P = PlayerRecordData;
    using QIV::Saving::Field;
    return std::make_tuple(Field("levelsWon", &P::levelsWon), Field("levelsLost", &P::levelsLost),
                           Field("retries", &P::retries), Field("resets", &P::resets),
                           Field("matchesMade", &P::matchesMade), Field("bestDailyStreak", &P::bestDailyStreak),
                           Field("bestWeeklyStreak", &P::bestWeeklyStreak),
                           Field("bestMonthlyStreak", &P::bestMonthlyStreak),
                           Field("bestAllTimeStreak", &P::bestAllTimeStreak),
                           Field("dailyPuzzleStreak", &P::dailyPuzzleStreak),
                           Field("bestDailyPuzzleStreak", &P::bestDailyPuzzleStreak),
                           Field("dailyTried", &P::dailyTried), Field("dailySolved", &P::dailySolved),
                           Field("dailyBestSeconds", &P::dailyBestSeconds),
                           Field("dailyLastDay", &P::dailyLastDay), Field("dailyLastSolved", &P::dailyLastSolved));
  }
  bool operator==(const PlayerRecordData&) const = default;
};

class PlayerRecord {
 public:
  static constexpr const char* SAVE_KEY = "TS_PlayerRecord";

  // The record as stored (read once, then cached until the process state is reset).
  static const PlayerRecordData& Data();

  // A won level: one more win, and each best streak raised to the streak that win made.
  static void CountWin();
  // A hand filled; -1 when an undo takes that loss back.
  static void CountLoss(int32_t count = 1);
  static void CountRetry();
  static void CountReset();
  // Triples played out (a continue's included); a negative count takes back an undone one.
  static void CountMatches(int32_t count);

  // The end of a daily try of the date `day` (days since 1970): counted, and true, only when `day`
  // is later than the last date counted. A solved day right after a solved day extends the streak.
  static bool CountDaily(int32_t day, bool solved, int32_t seconds);
  // The daily streak as it stands on `today`: a day missed since the last solved one breaks it.
  static int32_t DailyStreakOn(int32_t today);

  // Levels that ended: won, dealt again after a loss, or reset.
  static int32_t LevelsPlayed();
  // Won / played in whole percent, rounded down; 0 before any level ended.
  static int32_t WinRatePercent();

  static void Reset();

 private:
  static PlayerRecordData& Loaded();
  static void Save();
};

}  // namespace game
