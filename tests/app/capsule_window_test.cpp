// A claimed capsule in a real window under a private X server, driven by a real mouse (xdotool):
// the level-complete screen's Claim Reward opens the capsule, four clicks crank it open, Close
// ends it, and the save keeps the opened icon and no pending claim.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;

struct Point {
  int x = 0, y = 0;
};

class CapsuleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  }
  void Save(const std::string& key, const std::string& value, const std::string& type) {
    ASSERT_EQ(RunProgram({kBin, "save", "set", key, value, "--type", type, "--data-dir", dir.path()}).status, 0) << key;
  }
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", dir.path()});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  // Waits for a printed, pressable button of that name; false when none came in time.
  static bool WaitForButton(Child& game, const std::string& name, Point& at, int timeoutSeconds = 30) {
    std::string line;
    const std::string head = "layout button " + name + " at ";
    while (game.ReadLine(line, timeoutSeconds)) {
      if (line.rfind(head, 0) != 0 || line.find("enabled 1") == std::string::npos) continue;
      std::istringstream xy(line.substr(head.size()));
      char comma = 0;
      xy >> at.x >> comma >> at.y;
      return true;
    }
    return false;
  }
  // Waits for a layout block that no longer lists the opening's screen.
  static bool WaitForBlockWithout(Child& game, const std::string& item, int timeoutSeconds = 30) {
    std::string line;
    bool seen = false, inBlock = false;
    while (game.ReadLine(line, timeoutSeconds)) {
      if (line.rfind("layout begin", 0) == 0) {
        inBlock = true;
        seen = false;
      } else if (inBlock && line.find(item) != std::string::npos) {
        seen = true;
      } else if (inBlock && line == "layout end") {
        if (!seen) return true;
        inBlock = false;
      }
    }
    return false;
  }
  bool Click(Point p) {
    return RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$", "mousemove", "--window", "%1",
                       std::to_string(p.x), std::to_string(p.y), "click", "1"},
                      env, 20)
               .status == 0;
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

}  // namespace

TEST_F(CapsuleWindow, ClaimCrankFourTimesAndClose) {
  // Just after the first win: the level-complete screen with its Rare capsule waiting.
  Save("KM_CurrentLevel", "1", "int");
  Save("KM_MenuState", R"({"inMenu":true,"inGameWin":true,"inGameLose":false,"menuScreenEnum":0})", "json");
  Save("KM_GachaEarnSaveData", R"({"shouldClaim":true,"machineRarity":1,"earnMethod":1,"value":0})", "json");
  const std::string shot = dir.path() + "/result.png";
  Child game({kBin, "--window", "540x960", "--renderer", "software", "--print-layout", "--frames", "4000",
              "--screenshot", shot, "--data-dir", dir.path()},
             env);
  Point claim;
  ASSERT_TRUE(WaitForButton(game, "NextLevelButton", claim)) << game.AllOutput();
  ASSERT_TRUE(Click(claim));
  // The machine rolls in, then takes one press per turn of its crank: four at the least. A loaded
  // machine may drop a click that lands while a turn still runs, so clicks go on until the result.
  std::this_thread::sleep_for(std::chrono::milliseconds(1800));
  Point close;
  int clicks = 0;
  bool revealed = false;
  while (!revealed && clicks < 30) {
    ASSERT_TRUE(Click({270, 480}));
    ++clicks;
    revealed = WaitForButton(game, "GachaCloseButton", close, 1);
  }
  ASSERT_TRUE(revealed || WaitForButton(game, "GachaCloseButton", close)) << game.AllOutput();
  // The roll-in and the crank zoom parts far past the window: on the software renderer (what a
  // machine without a GPU gets) that once cost gigabytes a frame. The address sanitizer's shadow
  // and quarantine alone take hundreds of MB, so the bound is the plain build's.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(game.PeakResidentMB(), 300.0);
#endif
  EXPECT_GE(clicks, 4) << "the result came before the fourth press";
  const std::string opened = Saved("KM_GachaOpenData");
  EXPECT_NE(opened.find("\"state\":2"), std::string::npos) << opened;
  ASSERT_TRUE(Click(close));
  ASSERT_TRUE(WaitForBlockWithout(game, "screen GachaOpen")) << game.AllOutput();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();

  EXPECT_NE(Saved("KM_GachaOpenData").find("\"state\":0"), std::string::npos);
  EXPECT_EQ(Saved("KM_GachaMachinesOpenedStat"), "1");
  EXPECT_EQ(Saved("KM_RareGachaMachinesOpenedStat"), "1");
  EXPECT_NE(Saved("KM_GachaEarnSaveData").find("\"shouldClaim\":false"), std::string::npos);
  // The drawn icon is the most recent unlock, and the player's.
  const std::string index = Saved("KM_MostRecentUnlockID");
  EXPECT_NE(opened.find("\"tileDataIndex\":" + index + "}"), std::string::npos) << opened << " vs " << index;
}
