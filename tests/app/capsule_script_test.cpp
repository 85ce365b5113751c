// The capsule earning and the collection screen as a player reaches them through the program:
// the first won level offers a claim, its press moves on, and the grid button opens and closes
// the collection over play.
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
const std::vector<std::string> kEnv = {"SDL_AUDIODRIVER=dummy"};

// Every helper starts the program as a new process. What carries over from one run to the next is
// the data directory, so Saved and OwnedIcons see what the last scripted run stored.
class CapsuleScript : public ::testing::Test {
 protected:
  // Trailing newlines are dropped so that the value can be compared with a literal.
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", data});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  int OwnedIcons() {
    const auto r = RunProgram({kBin, "save", "list", "--data-dir", data});
    int n = 0;
    for (size_t at = 0; (at = r.output.find("KM-Icon_", at)) != std::string::npos; ++at) {
      const size_t end = r.output.find('\n', at);
      // The raw literal keeps its backslashes, so it matches JSON whose quotes are escaped in the
      // listing. The search stays within the icon's own line; on a last line without a newline,
      // substr stops at the end of the text.
      if (r.output.substr(at, end - at).find(R"(\"unlocked\":true)") != std::string::npos) ++n;
    }
    return n;
  }
  testsupport::RunResult Run(const std::string& steps) {
    const std::string path = dir.path() + "/steps.txt";
    // The temporary stream closes at the end of this statement, so the steps are on disk before
    // the program starts. Each call overwrites the previous script.
    std::ofstream(path) << steps;
    return RunProgram({kBin, "--script", path, "--print-layout", "--data-dir", data}, kEnv);
  }
  // Where the board's uncovered tiles are, as the program prints them (the layout decides).
  std::vector<std::string> TileTaps() {
    std::vector<std::string> taps;
    const auto r = Run("wait 1\n");
    for (size_t at = 0; (at = r.output.find("layout tile ", at)) != std::string::npos; ++at) {
      const size_t xy = r.output.find(" at ", at) + 4, end = r.output.find('\n', xy);
      std::string point = r.output.substr(xy, end - xy);
      point[point.find(',')] = ' ';
      taps.push_back("tap " + point + "\n");
    }
    return taps;
  }
  TempDir dir;
  // Built from `dir`, which must stay declared above it: members are initialised in declaration
  // order.
  std::string data = dir.path() + "/data";
};

TEST_F(CapsuleScript, TheFirstWinClaimsACapsuleAndTheCollectionOpensOverPlay) {
  // Three alike in a row, as the first level.
  std::filesystem::create_directories(data);  // a tool makes no data directory
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_BoardTrie",
                        R"({"width":3,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":0},)"
                        R"({"HasTile":true,"TileIconId":0},{"HasTile":true,"TileIconId":0}]})",
                        "--type", "string", "--data-dir", data})
                .status,
            0);
  const auto dealt = RunProgram({kBin, "--headless", "--frames", "2", "--print-layout", "--data-dir", data}, kEnv);
  std::string taps = "wait 1\n";
  int tiles = 0;
  for (size_t at = 0; (at = dealt.output.find("layout tile ", at)) != std::string::npos; ++at) {
    const size_t xy = dealt.output.find(" at ", at) + 4;
    const std::string point = dealt.output.substr(xy, dealt.output.find('\n', xy) - xy);
    taps += "tap " + point.substr(0, point.find(',')) + " " + point.substr(point.find(',') + 1) + "\nwait 0.4\n";
    ++tiles;
  }
  ASSERT_EQ(tiles, 3) << dealt.output;
  auto r = Run(taps + "wait 6\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved("KM_GachaEarnSaveData"), R"({"shouldClaim":true,"machineRarity":1,"earnMethod":1,"value":0})");
  EXPECT_NE(r.output.find("layout button NextLevelButton"), std::string::npos) << r.output;

  // The claim cranks its capsule open (four taps), closes it, and the collection opens over play.
  std::string steps = "wait 1\npress NextLevelButton\nwait 3\n";
  for (int i = 0; i < 4; ++i) steps += "tap 270 480\nwait 0.6\n";  // the crank takes taps anywhere
  r = Run(steps + "wait 4\npress GachaCloseButton\nwait 3\npress CollectionButton\nwait 4\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved("KM_GachaEarnSaveData"), R"({"shouldClaim":false,"machineRarity":1,"earnMethod":1,"value":0})");
  EXPECT_EQ(OwnedIcons(), 14) << "the thirteen given at start and the capsule's";
  EXPECT_NE(r.output.find("layout screen Collection at 270,480 rect 0,0,540,960 enabled 1"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("layout button CollectionCloseButton"), std::string::npos);

  r = Run("wait 1\npress CollectionButton\nwait 2\npress CollectionCloseButton\nwait 2\nframes 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t closed = r.output.rfind("layout begin");
  ASSERT_NE(closed, std::string::npos);
  EXPECT_EQ(r.output.find("layout screen Collection", closed), std::string::npos) << "closed back to play";
  const size_t button = r.output.find("layout button CollectionButton ", closed);
  ASSERT_NE(button, std::string::npos);
  EXPECT_EQ(r.output.substr(r.output.find('\n', button) - 9, 9), "enabled 1") << "play's button answers again";
}

}  // namespace
