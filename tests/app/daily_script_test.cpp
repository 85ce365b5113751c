// The puzzle of the day driven by --script across process runs: the calendar leaf puts the level
// aside, a run that ends mid-daily (as a kill after the last commit would) finds the daily still
// in play, the settings' reset puts the level back byte for byte, and a clock step to the next
// day gives one more first try.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;
const std::vector<std::string> kEnv = {"SDL_AUDIODRIVER=dummy"};

class DailyScript : public ::testing::Test {
 protected:
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", data});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  void Run(const std::string& steps) {
    const std::string path = dir.path() + "/steps.txt";
    std::ofstream(path) << steps;
    const auto r = RunProgram({kBin, "--headless", "--script", path, "--data-dir", data}, kEnv);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  TempDir dir;
  std::string data = dir.path() + "/d";
};

TEST_F(DailyScript, ADailyLeftMidRunComesBackAndItsResetRestoresTheLevel) {
  Run("frames 5\nwait 2\n");
  const std::string level = Saved("KM_BoardTrie");
  ASSERT_NE(level.find("nodes"), std::string::npos) << level;
  Run("frames 5\npress DailyButton\nwait 2\n");
  EXPECT_NE(Saved("TS_DailyInPlay"), "");
  const std::string daily = Saved("KM_BoardTrie");
  EXPECT_NE(daily, level);

  // The next run starts on the daily; its reset, then tomorrow's try given up too.
  Run("frames 5\npress SettingsButton\nwait 1\npress ResetLevel\nwait 2\n"
      "clock +86400\npress DailyButton\nwait 2\npress SettingsButton\nwait 1\npress ResetLevel\nwait 2\n");
  EXPECT_EQ(Saved("TS_DailyInPlay"), "");
  EXPECT_EQ(Saved("KM_BoardTrie"), level);
  const std::string record = Saved("TS_PlayerRecord");
  EXPECT_NE(record.find("\"resets\":0"), std::string::npos) << record;
  EXPECT_NE(record.find("\"dailyTried\":2"), std::string::npos) << record;
  EXPECT_NE(record.find("\"dailySolved\":0"), std::string::npos) << record;
}

}  // namespace
