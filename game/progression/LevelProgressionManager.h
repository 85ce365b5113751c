#pragma once
// The player's level number and two small counters. The level lives only in the save store and is
// read at every use, so nothing can go stale across a reset or a restore.
#include <cstdint>
#include <ctime>
#include <functional>

namespace game {

class LevelProgressionManager {
 public:
  static constexpr const char* CURRENT_LEVEL_KEY = "KM_CurrentLevel";
  static constexpr const char* LT_REWARDED_ADS_KEY = "KM_LTRewardedAds";

  // The last level the counter reaches; its title number (level + 1) still fits in 32 bits.
  static constexpr int32_t MAX_LEVEL = INT32_MAX - 1;

  // Zero-based; titles show it + 1. A stored level outside 0 .. MAX_LEVEL (a hand edit, a damaged
  // value) is logged once and read as the nearest end of that range.
  static int32_t CurrentLevel();
  // One level up; at MAX_LEVEL the counter stays.
  static void WinLevel();

  // second + 7193 x minute + 767 x hour of the local time, each field from a fresh clock reading
  // (so a second boundary may fall between them). 0 .. 442087.
  static int32_t GetTimedSeed();
  static int32_t GetTimedSeed(int32_t hour, int32_t minute, int32_t second);

  static void LogRewardedAd();
  static int32_t LTRewardedAds();

  // The local clock, replaceable so the seed can be pinned in tests.
  using Clock = std::function<std::tm()>;
  static void SetClockForTesting(Clock clock);
  // Forgets the cached rewarded-ad count and restores the real clock.
  static void Reset();
};

}  // namespace game
