#include "game/progression/LevelProgressionManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "game/progression/StreakManager.h"
#include "game/save/SavedInt.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Saving::QIVSave;

// The engine's wall clock, so a scripted run that moves the clock moves the seed too.
std::tm LocalNow() {
  const std::time_t now = static_cast<std::time_t>(engine::Clock::NowMs() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

struct State {
  LevelProgressionManager::Clock clock = LocalNow;
  std::optional<SavedInt> ltRewardedAds;  // bound to its key on first use
  // The level is read many times a frame: one line per distinct bad value is enough.
  int32_t reportedBadLevel = 0;
};

// Built on the first call, so code running during static initialisation can use it too.
State& Shared() {
  static State s;
  return s;
}

// ResetForTesting empties the optional, and the next call here then binds a new SavedInt.
SavedInt& RewardedAds() {
  State& s = Shared();
  if (!s.ltRewardedAds) s.ltRewardedAds.emplace(LevelProgressionManager::LT_REWARDED_ADS_KEY, 0);
  return *s.ltRewardedAds;
}

}  // namespace

int32_t LevelProgressionManager::CurrentLevel() {
  const int32_t stored = QIVSave::LoadInt(CURRENT_LEVEL_KEY, 0);
  const int32_t level = std::clamp(stored, 0, MAX_LEVEL);
  int32_t& reported = Shared().reportedBadLevel;
  if (level != stored && stored != reported) {
    reported = stored;
    engine::Log::Error("LevelProgressionManager", "stored \"" + std::string(CURRENT_LEVEL_KEY) + "\" of " +
                                                      std::to_string(stored) + " is outside 0 .. " +
                                                      std::to_string(MAX_LEVEL) + "; playing level " +
                                                      std::to_string(level));
  }
  return level;
}

void LevelProgressionManager::WinLevel() {
  const int32_t level = CurrentLevel();
  // CurrentLevel has already clamped the number, so a win also repairs a bad one: a stored -5
  // becomes 1.
  QIVSave::SaveInt(CURRENT_LEVEL_KEY, level < MAX_LEVEL ? level + 1 : MAX_LEVEL);
  StreakManager::LogStreak();
}

int32_t LevelProgressionManager::GetTimedSeed() {
  const Clock& clock = Shared().clock;
  const int32_t second = clock().tm_sec;
  const int32_t minute = clock().tm_min;
  const int32_t hour = clock().tm_hour;
  return GetTimedSeed(hour, minute, second);
}

int32_t LevelProgressionManager::GetTimedSeed(int32_t hour, int32_t minute, int32_t second) {
  // At 13:05:09 this gives 9 + 35965 + 9971 = 45945.
  return second + 7193 * minute + 767 * hour;
}

void LevelProgressionManager::LogRewardedAd() {
  SavedInt& count = RewardedAds();
  // Stops at INT32_MAX, because adding one more would overflow a signed integer.
  if (count.Value() < INT32_MAX) count.SetValue(count.Value() + 1);
}

int32_t LevelProgressionManager::LTRewardedAds() { return RewardedAds().Value(); }

// Calling an empty std::function throws, so an empty clock is replaced by LocalNow.
void LevelProgressionManager::SetClockForTesting(Clock clock) { Shared().clock = clock ? std::move(clock) : LocalNow; }

void LevelProgressionManager::Reset() { Shared() = State{}; }

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"LevelProgressionManager", engine::ResetStage::Game,
                                                           &game::LevelProgressionManager::Reset};
}  // namespace
