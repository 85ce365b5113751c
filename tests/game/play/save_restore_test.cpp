// Quitting mid-level and coming back: a new scene on the same store shows the same board and hand,
// and a hand saved full comes back lost without reporting the loss again.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "game/display/TileDisplay.h"
#include "game/lose/GameLoseManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

class SaveRestoreTest : public HeadlessGame {
 protected:
  std::map<std::tuple<int, int, int>, int32_t> BoardIcons() const {
    std::map<std::tuple<int, int, int>, int32_t> out;
    for (const auto& [p, tile] : builder().BoardDisplay()) out[{p.x, p.y, p.z}] = tile.Data.TileIconId;
    return out;
  }
  std::vector<std::pair<int32_t, int32_t>> UnmatchedKeys() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const HandTile& t : hand().Hand()) {
      if (!t.Matched) out.emplace_back(t.TileIconId, t.SortingOrder);
    }
    return out;
  }
};

TEST_F(SaveRestoreTest, MidLevelQuitComesBackToTheSameBoardAndHand) {
  QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, 5);
  StartScene();
  // Five taps on free tiles, new icons first so the hand holds several groups.
  for (int n = 0; n < 5; ++n) {
    const auto& tiles = builder().BoardDisplay();
    const BoardBuilder::Entry* pick = nullptr;
    for (const auto& e : tiles) {
      if (!e.second.Display->Exposed()) continue;
      if (!pick) pick = &e;
      bool inHand = false;
      for (int32_t icon : HandIcons()) inHand |= icon == e.second.Data.TileIconId;
      if (!inHand || n == 4) {
        pick = &e;
        break;
      }
    }
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(Play(pick->first).taken);
  }
  Step(200);  // some play time, and any triple played out
  const auto board = BoardIcons();
  const auto keys = UnmatchedKeys();
  const int32_t seconds = BoardInput::GameTime();
  ASSERT_GE(keys.size(), 3u);
  ASSERT_GT(seconds, 0);

  RestartScene();
  EXPECT_EQ(BoardIcons(), board);
  EXPECT_EQ(UnmatchedKeys(), keys);
  // Counting on from the saved seconds (the restart itself plays a couple of seconds).
  EXPECT_GE(BoardInput::GameTime(), seconds);
  EXPECT_LE(BoardInput::GameTime(), seconds + 3);
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), 5);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  const engine::Vec3 first = hand().initialPosition->localPosition;
  for (size_t i = 0; i < hand().Hand().size(); ++i) {
    const HandTile& t = hand().Hand()[i];
    EXPECT_EQ(t.Display->ColorId(), t.TileIconId);
    EXPECT_TRUE(t.Display->Exposed());
    EXPECT_EQ(t.Display->transform().parent(), hand().handHolder);
    EXPECT_NEAR(t.Display->transform().localPosition.x, first.x + static_cast<float>(i) * hand().xOffsetPerTile, 1e-3f);
  }
  // Play goes on from there: a tile of a held icon joins its group.
  const int32_t held = keys.front().first;
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    if (tile.Data.TileIconId == held && tile.Display->Exposed()) {
      ASSERT_TRUE(Play(p).taken);
      break;
    }
  }
  EXPECT_EQ(hand().Hand().size(), keys.size() + 1);
  EXPECT_EQ(hand().Hand()[1].TileIconId, held);
}

TEST_F(SaveRestoreTest, AHandSavedFullComesBackLostWithoutReportingTheLossAgain) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  ASSERT_TRUE(GameLoseManager::InGameLost());
  ASSERT_EQ(QIVAnalytics::Shared().SentCount("cGameLose"), 1);
  const auto keys = UnmatchedKeys();

  RestartScene();
  EXPECT_TRUE(GameLoseManager::InGameLost());
  EXPECT_TRUE(play->gameLoseManager->gameOverPromptUI->activeSelf());
  EXPECT_EQ(UnmatchedKeys(), keys);
  // A restart is a new process: its analytics start empty, and the restored loss adds nothing.
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cGameLose"), 0);
  EXPECT_EQ(builder().BoardDisplay().size(), 14u);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class FirstFrameWritesTest : public HeadlessGame {};

// A fresh install's first frame deals a board and saves what it dealt: each key once, in one commit.
TEST_F(FirstFrameWritesTest, AFreshStartWritesEachKeyOnce) {
  auto bridge = std::make_unique<QIV::Saving::MemorySaveBridge>();
  const QIV::Saving::MemorySaveBridge* memory = bridge.get();
  QIV::Saving::QIVSave::UseBridge(std::move(bridge));
  BuildScene();
  Step(1);
  ASSERT_TRUE(builder().HasBoard());
  for (const char* key : {"KM_BoardTrie", "KM_CurrentBoardMatches", "KM_HandData"}) {
    EXPECT_EQ(memory->WritesPerKey().count(key), 1u) << key << " is saved";
  }
  for (const auto& [key, writes] : memory->WritesPerKey()) EXPECT_EQ(writes, 1) << key;
}

}  // namespace
}  // namespace game::testing
