#include "game/progression/PlayerRecord.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Saturating.h"
#include "game/progression/StreakManager.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Saving::QIVSave;

std::optional<PlayerRecordData>& Cache() {
  static std::optional<PlayerRecordData> cache;
  return cache;
}

// A hand-edited or foreign record may hold negative counts; they read as 0, said once.
void ClampNegatives(PlayerRecordData& d) {
  bool changed = false;
  std::apply(
      [&](const auto&... field) {
        ((d.*(field.member) < 0 ? (d.*(field.member) = 0, changed = true) : false), ...);
      },
      PlayerRecordData::Fields());
  if (changed) {
    engine::Log::Error("PlayerRecord", std::string("stored \"") + PlayerRecord::SAVE_KEY +
                                           "\" holds negative counts; they read as 0");
  }
}

int32_t Sum(int32_t a, int32_t b) { return std::max(0, engine::Saturating::Add(a, b)); }

}  // namespace

PlayerRecordData& PlayerRecord::Loaded() {
  std::optional<PlayerRecordData>& cache = Cache();
  if (!cache) {
    cache = QIVSave::LoadJsonObject<PlayerRecordData>(SAVE_KEY, PlayerRecordData{});
    ClampNegatives(*cache);
  }
  return *cache;
}

const PlayerRecordData& PlayerRecord::Data() { return Loaded(); }

void PlayerRecord::Save() {
  QIVSave::Transaction commit;  // inside the caller's moment when it has one
  QIVSave::SaveJsonObject(SAVE_KEY, Loaded());
}

void PlayerRecord::CountWin() {
  PlayerRecordData& d = Loaded();
  d.levelsWon = Sum(d.levelsWon, 1);
  d.bestDailyStreak = std::max(d.bestDailyStreak, StreakManager::DailyStreak());
  d.bestWeeklyStreak = std::max(d.bestWeeklyStreak, StreakManager::WeeklyStreak());
  d.bestMonthlyStreak = std::max(d.bestMonthlyStreak, StreakManager::MonthlyStreak());
  d.bestAllTimeStreak = std::max(d.bestAllTimeStreak, StreakManager::AllTimeStreak());
  Save();
}

void PlayerRecord::CountLoss(int32_t count) {
  PlayerRecordData& d = Loaded();
  d.levelsLost = Sum(d.levelsLost, count);
  Save();
}

void PlayerRecord::CountRetry() {
  PlayerRecordData& d = Loaded();
  d.retries = Sum(d.retries, 1);
  Save();
}

void PlayerRecord::CountReset() {
  PlayerRecordData& d = Loaded();
  d.resets = Sum(d.resets, 1);
  Save();
}

void PlayerRecord::CountMatches(int32_t count) {
  if (count == 0) return;
  PlayerRecordData& d = Loaded();
  d.matchesMade = Sum(d.matchesMade, count);
  Save();
}

bool PlayerRecord::CountDaily(int32_t day, bool solved, int32_t seconds) {
  PlayerRecordData& d = Loaded();
  if (day <= d.dailyLastDay) return false;
  const bool follows = d.dailyLastSolved != 0 && d.dailyLastDay == day - 1;
  d.dailyTried = Sum(d.dailyTried, 1);
  if (solved) {
    d.dailySolved = Sum(d.dailySolved, 1);
    d.dailyPuzzleStreak = follows ? Sum(d.dailyPuzzleStreak, 1) : 1;
    d.bestDailyPuzzleStreak = std::max(d.bestDailyPuzzleStreak, d.dailyPuzzleStreak);
    seconds = std::max(0, seconds);
    if (d.dailyBestSeconds == 0 || seconds < d.dailyBestSeconds) d.dailyBestSeconds = std::max(1, seconds);
  } else {
    d.dailyPuzzleStreak = 0;
  }
  d.dailyLastDay = day;
  d.dailyLastSolved = solved ? 1 : 0;
  Save();
  return true;
}

int32_t PlayerRecord::DailyStreakOn(int32_t today) {
  const PlayerRecordData& d = Loaded();
  if (d.dailyLastSolved == 0 || today > d.dailyLastDay + 1) return 0;
  return d.dailyPuzzleStreak;
}

int32_t PlayerRecord::LevelsPlayed() {
  const PlayerRecordData& d = Loaded();
  return Sum(Sum(d.levelsWon, d.retries), d.resets);
}

int32_t PlayerRecord::WinRatePercent() {
  const int64_t played = LevelsPlayed();
  if (played <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(Loaded().levelsWon) * 100 / played);
}

void PlayerRecord::Reset() { Cache().reset(); }

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"PlayerRecord", engine::ResetStage::Game,
                                                           &game::PlayerRecord::Reset};
}  // namespace
