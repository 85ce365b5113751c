// The game in a real window under a private X server, played by real key presses (xdotool): the
// window's keys reach the cursor, Enter takes tiles to a win, and Escape pauses and quits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;

class KeyboardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    env = {"DISPLAY=" + x.display(), "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};
    std::string nodes;
    for (int i = 0; i < 9; ++i) nodes += std::string(i ? "," : "") + R"({"HasTile":true,"TileIconId":)" + std::to_string(i % 3) + "}";
    ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_BoardTrie", R"({"width":3,"height":3,"depth":1,"nodes":[)" + nodes + "]}",
                          "--type", "string", "--data-dir", dir.path()})
                  .status,
              0);
  }
  bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "search", "--sync", "--name", "^Tilestack$", "windowfocus", "--sync",
                                     "%1", "key", "--delay", "250"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunProgram(argv, env, 30).status == 0;
  }
  // Waits for a printed line holding `what`; false when none came in time.
  static bool WaitFor(Child& game, const std::string& what, int timeoutSeconds = 30) {
    std::string line;
    while (game.ReadLine(line, timeoutSeconds)) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

}  // namespace

TEST_F(KeyboardWindow, ArrowsAndEnterWinTheLevelAndEscapeTwiceQuits) {
  Child game({kBin, "--window", "540x960", "--renderer", "software", "--print-layout", "--frames", "100000",
              "--data-dir", dir.path()},
             env);
  ASSERT_TRUE(WaitFor(game, "layout settled")) << game.AllOutput();
  ASSERT_TRUE(Keys({"Right", "Right", "Left"}));
  ASSERT_TRUE(WaitFor(game, "layout focus tile_0,0,0 ")) << game.AllOutput();
  ASSERT_TRUE(Keys({"Return", "space", "Return", "space", "Return", "space", "Return", "space", "Return"}));
  ASSERT_TRUE(WaitFor(game, "layout screen LevelComplete")) << game.AllOutput();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Over the level-complete screen, which has no way back, Escape pauses; the second quits (the
  // window is gone before xdotool is done with it, so its answer says nothing).
  ASSERT_TRUE(Keys({"Escape"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Keys({"Escape"});
  EXPECT_EQ(game.Wait(30), 0) << game.AllOutput();
}
