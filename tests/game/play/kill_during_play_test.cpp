// The game killed (SIGKILL) at many moments of play, then started again on what it left: the board
// and the hand always agree, and a won level is never counted without its emptied board (nor a
// level skipped). The player is a forked copy of the real play scene on a store in a directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/storage/StoredSettings.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using nlohmann::json;

class KillDuringPlayTest : public HeadlessGame {
 protected:
  // Plays greedily until killed: completes pairs first, retries a loss, waits out level screens.
  // Before a tap that will win it notes the level being won in `wins`.
  [[noreturn]] void PlayForever(const std::string& dir) {
    QIV::Saving::QIVSave::UseBridge(
        std::make_unique<QIV::Saving::DesktopSaveBridge>(engine::StoredSettings::OpenShared(dir)));
    // The first-boards group: the first two levels are small, so rounds see wins, not only taps.
    QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",tu01,";
    StartScene();
    const std::string winsFile = dir + "/wins.log";
    for (;;) {
      if (MenuManager::InGameWin() || !builder().HasBoard()) {
        Step(3);
        // The level-complete screen waits for its button, as it does for a player.
        if (MenuManager::InGameWin() && play->menuManager->levelEndPanel->transform().localScale.x > 0.99f) {
          play->menuManager->LoadNewLevel();
        }
        continue;
      }
      if (GameLoseManager::InGameLost()) {
        play->gameLoseManager->PressRetry();
        Step(3);
        continue;
      }
      std::map<int32_t, int> inHand;
      for (int32_t icon : HandIcons()) ++inHand[icon];
      const BoardBuilder::Entry* best = nullptr;
      int bestScore = -1;
      for (const auto& e : builder().BoardDisplay()) {
        if (!builder().Board().Exposed(e.first)) continue;
        const int score = inHand[e.second.Data.TileIconId];
        if (score > bestScore) {
          best = &e;
          bestScore = score;
        }
      }
      if (!best) {
        Step(2);
        continue;
      }
      const BoardPosition p = best->first;
      if (builder().BoardDisplay().size() == 1) {
        std::ofstream(winsFile, std::ios::app) << LevelProgressionManager::CurrentLevel() << " " << p.x << " " << p.y
                                               << " " << p.z << "\n";
      }
      Play(p);
      Step(2);
    }
  }
};

struct Stored {
  int level = 0;
  std::map<int32_t, int> board, hand;
  int boardTiles = 0, handTiles = 0;
  int lastTileIndex = -1;  // node index of a tile on the board (the only one when boardTiles == 1)
  int width = 0, height = 0;
  bool inGameWin = false;
  bool saved = false;  // a board was stored at all (a kill during the very first start leaves none)
  json record;         // the player's record
  int allTimeStreak = 0;
};

struct Won {
  int level = -1;
  int x = 0, y = 0, z = 0;  // the tile whose tap won it
};

Stored Read(const std::string& dir) {
  Stored s;
  auto store = engine::StoredSettings::Open(dir, {true, false});
  s.level = static_cast<int>(store->GetInt("KM_CurrentLevel").value_or(0));
  const std::optional<std::string> boardText = store->GetString("KM_BoardTrie");
  s.saved = boardText.has_value();
  const json board = json::parse(boardText.value_or("{\"nodes\":[]}"));
  s.width = board.value("width", 0);
  s.height = board.value("height", 0);
  int index = 0;
  for (const json& n : board["nodes"]) {
    if (n["HasTile"].get<bool>()) {
      ++s.board[n["TileIconId"].get<int32_t>()];
      ++s.boardTiles;
      s.lastTileIndex = index;
    }
    ++index;
  }
  for (const json& t : json::parse(store->GetString("KM_HandData").value_or("[]"))) {
    ++s.hand[t["tileIconId"].get<int32_t>()];
    ++s.handTiles;
  }
  const json menu = json::parse(store->GetString("KM_MenuState").value_or("{}"));
  s.inGameWin = menu.value("inGameWin", false);
  s.record = json::parse(store->GetString("TS_PlayerRecord").value_or("{}"));
  s.allTimeStreak = static_cast<int>(store->GetInt("KM_AllTimeStreak").value_or(0));
  return s;
}

Won LastWon(const std::string& dir) {
  std::ifstream in(dir + "/wins.log");
  Won w, last;
  while (in >> w.level >> w.x >> w.y >> w.z) last = w;
  return last;
}

TEST_F(KillDuringPlayTest, BoardAndHandAgreeAndNoLevelIsSkipped) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("tilestack-kill-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayMs(80, 900);
  int wins = 0;
  for (int round = 0; round < 24; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayForever(dir);
    usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    Stored s = Read(dir);
    for (const auto& [icon, n] : s.hand) {
      EXPECT_EQ((s.board[icon] + n) % 3, 0) << "round " << round << ": icon " << icon << " on board "
                                            << s.board[icon] << ", in hand " << n;
    }
    for (const auto& [icon, n] : s.board) {
      if (!s.hand.count(icon)) {
        EXPECT_EQ(n % 3, 0) << "round " << round << ": icon " << icon;
      }
    }
    EXPECT_LE(s.handTiles, 7);
    const Won won = LastWon(dir);
    if (s.saved && s.boardTiles == 0) {
      EXPECT_TRUE(s.inGameWin) << "round " << round << ": an emptied board is saved with its win";
    }
    if (won.level >= 0 && s.level == won.level + 1) {
      // The win landed. The board is then the emptied one, or the next level's: never the won
      // board with its winning tile still on it (the level counted before the board was saved).
      const int winningIndex = s.width * (won.y + won.z * s.height) + won.x;
      EXPECT_FALSE(s.boardTiles == 1 && s.lastTileIndex == winningIndex)
          << "round " << round << ": level " << s.level << " counted, but the won board is still saved";
      ++wins;
    } else {
      EXPECT_TRUE(s.level == won.level || (won.level < 0 && s.level == 0))
          << "round " << round << ": stored level " << s.level << ", last level won " << won.level;
    }
    // The record counts in the moments' own commits: every level won, every retry after its loss.
    EXPECT_EQ(s.record.value("levelsWon", 0), s.level) << "round " << round;
    const int lostNotRetried = s.record.value("levelsLost", 0) - s.record.value("retries", 0);
    EXPECT_TRUE(lostNotRetried == 0 || lostNotRetried == 1) << "round " << round << ": " << s.record.dump();
    EXPECT_GE(s.record.value("bestAllTimeStreak", 0), s.allTimeStreak) << "round " << round;
    if (HasFailure()) break;
  }
  std::filesystem::remove_all(dir);
  RecordProperty("wins", wins);
  EXPECT_GT(wins, 0) << "no round ended after a win: the test saw no level change";
}

}  // namespace
}  // namespace game::testing
