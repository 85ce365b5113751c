// `tilestack editor`: its flags, a layer drawn in a real window with a real mouse and keyboard
// (xdotool under a private X server), and what the game and `shape` make of the saved file.
#include <gtest/gtest.h>

#include <thread>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/support/Process.h"
#include "game/editor/PuzzleTemplateFile.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;
const std::string kBin = TILESTACK_BINARY;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A copy of the shipped assets a test may change.
std::string CopyAssets(const TempDir& dir) {
  const fs::path assets = fs::path(dir.path()) / "assets";
  fs::copy(TILESTACK_ASSET_DIR, assets, fs::copy_options::recursive);
  return assets.string();
}

}  // namespace

TEST(EditorTool, SizesOutsideTheGridAndUnknownRulesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {{"--width", "0"},   {"--width", "16"},     {"--height", "x"},
                                                       {"--height", "-3"}, {"--symmetry", "4"},   {"--symmetry", "diagonal"},
                                                       {"--width"},        {"--bogus"},           {"--templates", ""}};
  for (const auto& extra : cases) {
    std::vector<std::string> argv = {kBin, "editor", "--headless", "--frames", "1"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto r = RunProgram(argv);
    EXPECT_EQ(r.status, 2) << extra[0] << " " << (extra.size() > 1 ? extra[1] : "");
    EXPECT_NE(r.output.find("(see tilestack editor --help)\n"), std::string::npos) << r.output;
  }
  EXPECT_EQ(RunProgram({kBin, "editor", "--help"}).status, 0);
  EXPECT_EQ(RunProgram({kBin, "editor", "--headless", "--frames", "2", "--width", "15", "--height", "1", "--symmetry",
                        "radial"})
                .status,
            0);
}

TEST(EditorTool, TheGameAndShapeReadASavedTemplate) {
  TempDir dir;
  const std::string assets = CopyAssets(dir);
  game::PuzzleTemplateFile::Saved saved;
  std::string error;
  ASSERT_TRUE(game::PuzzleTemplateFile::Append(assets + "/puzzles",
                                               {7, 7, {{0, 0}, {0, 6}, {3, 3}, {6, 0}, {6, 6}}, game::PuzzleLayerSymmetry::Dual},
                                               saved, error))
      << error;
  const auto shape = RunProgram({kBin, "shape", "--levels", "0-399", "--stats", "--assets", assets});
  EXPECT_EQ(shape.status, 0) << shape.output;
  // Used as the bottom layer of base-7 levels, which name no neighbours to start from.
  const std::string line = "odd #" + std::to_string(saved.smartIndex) + "  7 x 7,  5 tiles:";
  const size_t at = shape.output.find(line);
  ASSERT_NE(at, std::string::npos) << shape.output;
  const std::string use = shape.output.substr(at, shape.output.find('\n', at) - at);
  EXPECT_EQ(use.find("never used"), std::string::npos) << use;

  const auto game = RunProgram({kBin, "--headless", "--frames", "3", "--assets", assets, "--data-dir", dir.path() + "/d"});
  EXPECT_EQ(game.status, 0) << game.output;
}

TEST(EditorTool, DrawsADualLayerInAWindowAndSavesIt) {
  testsupport::Xvfb x;
  if (!x.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  TempDir dir;
  const std::vector<std::string> env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  Child editor({kBin, "editor", "--templates", dir.path(), "--width", "5", "--height", "5", "--symmetry", "dual",
                "--print-layout", "--log-level", "info"},
               env);
  ASSERT_TRUE(editor.started());
  std::map<std::string, std::pair<int, int>> cells;
  std::string line;
  while (editor.ReadLine(line, 20) && line != "editor cells end") {
    std::istringstream in(line);
    std::string word, kind, cell, at, xy;
    in >> word >> kind >> cell >> at >> xy;
    if (word != "editor" || kind != "cell") continue;
    const size_t comma = xy.find(',');
    cells[cell] = {std::stoi(xy.substr(0, comma)), std::stoi(xy.substr(comma + 1))};
  }
  ASSERT_EQ(cells.size(), 25u) << editor.AllOutput();

  std::string xdotoolSaid;
  const auto send = [&](std::vector<std::string> action) {
    std::vector<std::string> argv = {"xdotool", "search", "--sync", "--name", "^Tilestack layer editor$"};
    argv.insert(argv.end(), action.begin(), action.end());
    const auto r = RunProgram(argv, env, 20);
    xdotoolSaid = r.output;
    return r.status == 0;
  };
  // Each click waits for the drawing to show it (the four corners come as one mirror set). On a
  // loaded machine the window may still be coming up when its cells are printed: a click that
  // went nowhere is sent again.
  const auto marked = [&](size_t want) {
    while (editor.ReadLine(line, 3)) {
      if (line == "editor marked " + std::to_string(want)) return true;
    }
    return false;
  };
  for (const auto& [cell, after] : std::vector<std::pair<std::string, size_t>>{{"0,0", 4}, {"2,2", 5}, {"1,2", 7}}) {
    const auto [px, py] = cells[cell];
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      ASSERT_TRUE(send({"mousemove", "--window", "%1", std::to_string(px), std::to_string(py), "click", "1"}));
      landed = marked(after);
    }
    ASSERT_TRUE(landed) << "cell " << cell << "\n" << editor.AllOutput();
  }
  ASSERT_TRUE(send({"key", "--window", "%1", "s"}));
  bool savedLine = false;
  while (!savedLine && editor.ReadLine(line, 20)) savedLine = line.find("Saved 7 tiles to ") != std::string::npos;
  EXPECT_TRUE(savedLine) << editor.AllOutput();
  // Under load xdotool has been seen to name a window id the server no longer knows (BadWindow):
  // the search is made again.
  bool quit = false;
  for (int attempt = 0; attempt < 3 && !quit; ++attempt) {
    quit = send({"key", "--window", "%1", "Escape"});
    if (!quit) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(quit) << xdotoolSaid << editor.AllOutput();
  EXPECT_EQ(editor.Wait(20), 0) << editor.AllOutput();

  EXPECT_NE(Read(fs::path(dir.path()) / "odd_odd_layers.json")
                .find(R"({"width": 5, "height": 5, "tiles": [[0,0],[0,4],[1,2],[2,2],[3,2],[4,0],[4,4]], "symmetry": 3})"),
            std::string::npos)
      << Read(fs::path(dir.path()) / "odd_odd_layers.json");
}
