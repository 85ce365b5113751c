// The game killed (SIGKILL) at any moment of opening capsules, then started again on what it
// left: every opening counted has its icon unlocked or levelled up (never one without the other),
// and the restart shows exactly the recorded state with the recorded icon, drawing nothing anew.
// The player is a forked copy of the real play scene on a store in a directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

#include "engine/TextRenderer.h"
#include "engine/storage/StoredSettings.h"
#include "game/capsules/GachaLogger.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using nlohmann::json;
using Phase = GachaOpenManager::Phase;

// Both sides of the fork use this fixture. The child runs OpenForever and never returns, while the
// parent calls UseStore and StartScene itself to start the game again in its own process.
class KillDuringOpeningTest : public HeadlessGame {
 protected:
  void UseStore(const std::string& dir) {
    QIV::Saving::QIVSave::UseBridge(
        std::make_unique<QIV::Saving::DesktopSaveBridge>(engine::StoredSettings::OpenShared(dir)));
  }
  GachaOpenManager& gacha() const { return *play->gachaOpenManager; }

  // Claims, cranks and closes capsules until killed.
  [[noreturn]] void OpenForever(const std::string& dir) {
    // The store must be in place before StartScene, so that the scene starts from what the
    // previous round left in the directory.
    UseStore(dir);
    StartScene();
    // The kill's delay counts from here, so a loaded machine still kills in every state.
    std::ofstream(dir + "/started") << "1";
    int machine = 0;
    for (;;) {
      switch (gacha().CurrentPhase()) {
        case Phase::Idle: {
          // The transaction lives until the end of this case block, so it stays open across the
          // whole UnlockAndOpenGacha call below.
          QIV::Saving::QIVSave::Transaction claim;
          gacha().UnlockAndOpenGacha(static_cast<GachaMachineRarity>(machine++ % 3));
          break;
        }
        case Phase::Cranking:
          // One press and release is not assumed to finish the cranking. If the phase is still
          // Cranking on the next pass, the loop presses again.
          QueueDown({0, 0});
          Step(1);
          QueueUp({0, 0});
          Step(10);
          break;
        case Phase::Revealed:
          // Time is spent here with the icon on show, so that some kills land in this phase too.
          Step(40);
          gacha().CloseGachaRoutine();
          break;
        // Nothing to press. The Step(2) after the switch moves the game on; without it the loop
        // would stay in this phase for good.
        case Phase::RollingIn:
          break;
      }
      Step(2);
    }
  }
};

struct Stored {
  int state = 0, machine = 0, index = 0;
  int opened = 0;
  int draws = 0;  // unlocks beyond the base ones, plus duplicates
  bool drawnUnlocked = false;
};

// Reads the directory through a store of its own, not through the game. Absent keys count as zero,
// so a directory killed before its first opening gives state 0, no openings and no draws.
Stored Read(const std::string& dir, const TileLookupSettings& catalogue) {
  Stored s;
  auto store = engine::StoredSettings::Open(dir, {true, false});
  const json open = json::parse(store->GetString(GachaOpenManager::GachaDataKey).value_or("{}"));
  s.state = open.value("state", 0);
  s.machine = open.value("currentMachineRarity", 0);
  s.index = open.value("tileDataIndex", 0);
  s.opened = static_cast<int>(store->GetInt(GachaLogger::GachaMachinesOpenedKey).value_or(0));
  std::set<std::string> base;
  for (const std::string& k : catalogue.baseUnlockSettingsArray.at(0).baseUnlockKeys) {
    base.insert(TileLookupSettings::TileSaveKey(k));
  }
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const TileIconData& e = catalogue.GetAtIndex(i);
    const json r = json::parse(store->GetString(e.UnlockKey()).value_or("{}"));
    const bool unlocked = r.value("unlocked", false);
    // An icon outside the base set that is unlocked with 2 duplicates counts 3 draws; a base icon
    // with 2 duplicates counts 2, because its unlock was not drawn.
    s.draws += r.value("duplicates", 0) + ((unlocked && !base.count(e.UnlockKey())) ? 1 : 0);
    // With no record the index falls back to 0 and this describes entry 0, so the flag means
    // something only when state is not 0.
    if (i == s.index) s.drawnUnlocked = unlocked;
  }
  return s;
}

TEST_F(KillDuringOpeningTest, EveryCountedOpeningKeepsItsIconAndTheRestartShowsTheRecord) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("tilestack-kill-gacha-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto catalogue = TileCatalogueLoader::Load();
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> delayMs(20, 600);
  std::set<int> statesSeen;
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) OpenForever(dir);
    for (int wait = 0; wait < 2000 && !std::filesystem::exists(dir + "/started"); ++wait) usleep(5000);
    std::filesystem::remove(dir + "/started");
    usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const Stored s = Read(dir, *catalogue);
    EXPECT_EQ(s.draws, s.opened) << "round " << round << ": every counted opening unlocked or levelled one icon";
    if (s.state != 0) {
      EXPECT_TRUE(s.drawnUnlocked) << "round " << round << ": the recorded icon is the player's";
    }
    statesSeen.insert(s.state);

    // Started again on what the kill left.
    UseStore(dir);
    StartScene();
    EXPECT_EQ(GachaOpenManager::InGachaOpen(), s.state != 0) << "round " << round;
    if (s.state == 2) {
      EXPECT_EQ(gacha().CurrentPhase(), Phase::Revealed) << "round " << round;
      EXPECT_EQ(gacha().tileName->text, catalogue->GetAtIndex(s.index).keyName) << "round " << round;
    }
    if (s.state == 1) {
      EXPECT_NE(gacha().CurrentPhase(), Phase::Revealed) << "round " << round;
      EXPECT_EQ(gacha().SaveData().tileDataIndex, s.index) << "round " << round;
    }
    const Stored after = Read(dir, *catalogue);
    EXPECT_EQ(after.opened, s.opened) << "round " << round << ": the restart drew nothing";
    EXPECT_EQ(after.draws, s.draws) << "round " << round;
    StopScene();
    QIV::Saving::QIVSave::Reset();
    engine::StoredSettings::CloseShared();
    if (HasFailure()) break;
  }
  std::filesystem::remove_all(dir);
  std::string seen;
  for (int st : statesSeen) seen += std::to_string(st) + " ";
  EXPECT_TRUE(statesSeen.count(1) && statesSeen.count(2)) << "kills landed in too few states to tell: " << seen;
}

}  // namespace
}  // namespace game::testing
