#include <gtest/gtest.h>

#include <ctime>

#include "engine/Log.h"
#include "game/board/MemoryStoreTest.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/saving/QIVSave.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class LevelProgressionTest : public MemoryStoreTest {};

TEST_F(LevelProgressionTest, FreshInstallStartsAtZeroAndWinsCount) {
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 0);
  LevelProgressionManager::WinLevel();
  EXPECT_EQ(QIVSave::LoadInt("KM_CurrentLevel", -1), 1);
  LevelProgressionManager::WinLevel();
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 2);
}

TEST_F(LevelProgressionTest, LevelIsReadFromTheStoreEveryTime) {
  QIVSave::SaveInt("KM_CurrentLevel", 41);
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 41);
  QIVSave::SaveInt("KM_CurrentLevel", 7);
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 7);
}

// Reads clamp to 0..MAX_LEVEL, and a win adds to the clamped value. A stored -1 reads 0 and
// becomes 1, while INT32_MAX reads MAX_LEVEL and stays there instead of overflowing.
TEST_F(LevelProgressionTest, StoredLevelsOutsideTheRangeAreClampedAndNeverWrap) {
  constexpr int32_t MAX = LevelProgressionManager::MAX_LEVEL;
  const struct {
    int32_t stored, read, afterWin;
  } cases[] = {
      {MAX - 1, MAX - 1, MAX}, {MAX, MAX, MAX}, {INT32_MAX, MAX, MAX}, {-1, 0, 1}, {INT32_MIN, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    QIVSave::SaveInt("KM_CurrentLevel", c.stored);
    engine::LogCapture log;
    EXPECT_EQ(LevelProgressionManager::CurrentLevel(), c.read);
    EXPECT_EQ(LevelProgressionManager::CurrentLevel(), c.read);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.read == c.stored ? 0 : 1);  // once, not per read
    LevelProgressionManager::WinLevel();
    EXPECT_EQ(QIVSave::LoadInt("KM_CurrentLevel", -1), c.afterWin);
  }
}

// The once-per-value report belongs to the process state: a process after a reset reports a bad
// value again, as a fresh one does.
TEST_F(LevelProgressionTest, ABadLevelIsReportedAgainAfterAReset) {
  for (int process = 0; process < 2; ++process) {
    SCOPED_TRACE(process);
    QIVSave::SaveInt("KM_CurrentLevel", -5);
    engine::LogCapture log;
    EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    engine::ResetProcessState(engine::KeepStore::Yes);
  }
}

// The cases fit h * 767 + m * 7193 + s: 1:02:03 gives 767 + 14386 + 3 = 15156, and 23:59:59 gives
// 17641 + 424387 + 59 = 442087.
TEST(LevelProgressionSeed, TimesOfDay) {
  struct Case {
    int h, m, s, seed;
  } cases[] = {{0, 0, 0, 0}, {23, 59, 59, 442087}, {1, 2, 3, 15156}, {0, 0, 59, 59}, {0, 1, 0, 7193}, {1, 0, 0, 767}};
  for (const auto& c : cases) EXPECT_EQ(LevelProgressionManager::GetTimedSeed(c.h, c.m, c.s), c.seed);
}

TEST_F(LevelProgressionTest, TimedSeedReadsTheClock) {
  LevelProgressionManager::SetClockForTesting([] {
    std::tm t{};
    t.tm_hour = 1;
    t.tm_min = 2;
    t.tm_sec = 3;
    return t;
  });
  EXPECT_EQ(LevelProgressionManager::GetTimedSeed(), 15156);
  LevelProgressionManager::Reset();
  const int32_t real = LevelProgressionManager::GetTimedSeed();
  EXPECT_GE(real, 0);
  EXPECT_LE(real, 442087);
}

TEST_F(LevelProgressionTest, RewardedAdCount) {
  EXPECT_EQ(LevelProgressionManager::LTRewardedAds(), 0);
  LevelProgressionManager::LogRewardedAd();
  LevelProgressionManager::LogRewardedAd();
  EXPECT_EQ(LevelProgressionManager::LTRewardedAds(), 2);
  EXPECT_EQ(QIVSave::LoadInt("KM_LTRewardedAds", -1), 2);
  // A stored count is read once when first used.
  LevelProgressionManager::Reset();
  QIVSave::SaveInt("KM_LTRewardedAds", 9);
  EXPECT_EQ(LevelProgressionManager::LTRewardedAds(), 9);
}

}  // namespace
}  // namespace game::testing
