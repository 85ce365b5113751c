// The program played by keys alone through --script: the cursor is printed with the layout, Enter
// takes the tiles it stands on, and the screen a win brings up takes the cursor onto its button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;
const std::vector<std::string> kEnv = {"ALSOFT_DRIVERS=null"};

class KeyboardScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data);  // a tool makes no data directory
    // Three rows of the same three icons: whatever order the tiles go in, the hand never holds
    // seven unmatched.
    std::string nodes;
    for (int i = 0; i < 9; ++i) nodes += std::string(i ? "," : "") + R"({"HasTile":true,"TileIconId":)" + std::to_string(i % 3) + "}";
    ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_BoardTrie", R"({"width":3,"height":3,"depth":1,"nodes":[)" + nodes + "]}",
                          "--type", "string", "--data-dir", data})
                  .status,
              0);
  }
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", data});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  testsupport::RunResult Run(const std::string& steps) {
    const std::string path = dir.path() + "/steps.txt";
    std::ofstream(path) << steps;
    return RunProgram({kBin, "--script", path, "--print-layout", "--data-dir", data}, kEnv);
  }
  static std::string Repeat(const std::string& step, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += step;
    return out;
  }
  TempDir dir;
  std::string data = dir.path() + "/data";
};

TEST_F(KeyboardScript, ALevelIsWonByKeysAloneAndTheWinsButtonTakesTheCursor) {
  // The first key shows the cursor on the top left tile; it moves right, back, and takes tiles.
  auto r = Run("wait 1\nkey Right\nwait 0.3\nkey Right\nwait 0.3\nkey Left\nwait 0.3\n" +
               Repeat("key Enter\nwait 0.4\n", 9) + "wait 4\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout focus tile_1,0,0 "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("layout screen LevelComplete"), std::string::npos) << "the keys cleared the board" << r.output;
  EXPECT_EQ(Saved("KM_HandData"), "[]");

  // Back on the level-complete screen, the first key puts the cursor on its own button (not on
  // the gear it lets through), and Enter moves on: the first win's claim opens the capsule.
  r = Run("wait 3\nkey Down\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t focus = r.output.rfind("layout focus ");
  ASSERT_NE(focus, std::string::npos) << r.output;
  EXPECT_EQ(r.output.substr(focus, r.output.find(" at ", focus) - focus), "layout focus NextLevelButton");
  // Enter turns its crank four times, and once revealed Escape closes it.
  r = Run("wait 3\nkey Down\nwait 0.5\nkey Enter\nwait 3\n" + Repeat("key Enter\nwait 0.6\n", 4) +
          "wait 4\nkey Escape\nwait 3\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout screen GachaOpen"), std::string::npos) << r.output;
  EXPECT_EQ(Saved("KM_GachaEarnSaveData"), R"({"shouldClaim":false,"machineRarity":1,"earnMethod":1,"value":0})");
  // Closed for good: an opening left half way would come back at the next start.
  r = Run("wait 2\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("layout screen GachaOpen"), std::string::npos) << r.output;
}

TEST_F(KeyboardScript, ANewPlayerAcceptsTheTermsAndClosesTheRulesByKeys) {
  const std::string path = dir.path() + "/terms.txt";
  // The first key shows the highlight on the notice's first button (its two links), two more
  // reach Accept, Enter presses it; the rules the first board then offers close the same way.
  std::ofstream(path) << "frames 40\nkey Down\nwait 1\nkey Down\nwait 1\nkey Down\nwait 1\nkey Enter\nwait 4\n"
                         "key Down\nwait 1\nkey Enter\nwait 2\n";
  const auto r = RunProgram({kBin, testsupport::kNewPlayer, "--script", path, "--print-layout", "--log-level", "info",
                             "--data-dir", data, "--country", "CH"},
                            {"ALSOFT_DRIVERS=null", "TILESTACK_NO_OPEN_URL=1"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Saved("SavedAppData-QIVLegal").find("\"cTermsAndPrivacyAccepted\":true"), std::string::npos);
  EXPECT_NE(r.output.find("Hiding popup TermsAndPrivacy"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("layout focus PopupButton-Got_it "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Hiding popup HowToPlay"), std::string::npos) << r.output;
}

TEST_F(KeyboardScript, AControllerAloneWinsTheLevel) {
  // The stick's first push shows the cursor, A takes tiles, X undoes one (and A takes it again).
  const auto r = Run("wait 1\npad Right\nwait 0.3\npad Down\nwait 0.3\n" + Repeat("pad A\nwait 0.4\n", 4) +
                     "pad X\nwait 0.5\n" + Repeat("pad A\nwait 0.4\n", 6) + "wait 3\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout screen LevelComplete"), std::string::npos) << "the controller cleared the board" << r.output;
  EXPECT_EQ(Saved("KM_HandData"), "[]");
  EXPECT_EQ(Saved("KM_UndosLeft"), "2");
}

}  // namespace
