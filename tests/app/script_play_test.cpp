// The program driven by --script: taps and presses go through the same input path as a window,
// and what --print-layout prints is enough to find what to tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;
const std::vector<std::string> kEnv = {"SDL_AUDIODRIVER=dummy"};

struct Tile {
  int icon = 0;
  std::string x, y;
};

// The uncovered tiles of the first layout block in the output.
std::vector<Tile> FirstBlockTiles(const std::string& output) {
  std::istringstream in(output);
  std::vector<Tile> tiles;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string layout, kind, pos, iconWord, at, xy;
    words >> layout >> kind;
    if (layout != "layout") continue;
    if (kind == "end") break;
    if (kind != "tile") continue;
    Tile t;
    words >> pos >> iconWord >> t.icon >> at >> xy;
    t.x = xy.substr(0, xy.find(','));
    t.y = xy.substr(xy.find(',') + 1);
    tiles.push_back(t);
  }
  return tiles;
}

class ScriptedGame : public ::testing::Test {
 protected:
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", data});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  std::string WriteScript(const std::string& text) {
    const std::string path = dir.path() + "/steps.txt";
    std::ofstream(path) << text;
    return path;
  }
  // Deals and saves a board, and returns its uncovered tiles as printed.
  std::vector<Tile> DealBoard() {
    const auto r = RunProgram({kBin, "--headless", "--print-layout", "--frames", "2", "--data-dir", data}, kEnv);
    EXPECT_EQ(r.status, 0) << r.output;
    return FirstBlockTiles(r.output);
  }
  testsupport::RunResult Play(const std::string& script, const std::vector<std::string>& flags = {}) {
    std::vector<std::string> argv = {kBin, "--script", WriteScript(script), "--print-layout", "--data-dir", data};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return RunProgram(argv, kEnv);
  }

  TempDir dir;
  std::string data = dir.path() + "/d";
};

TEST_F(ScriptedGame, ATapAtAPrintedTileTakesItIntoTheHand) {
  const std::vector<Tile> tiles = DealBoard();
  ASSERT_FALSE(tiles.empty());
  const auto r = Play("# the first uncovered tile\ntap " + tiles[0].x + " " + tiles[0].y + "\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved("KM_HandData"), "[{\"tileIconId\":" + std::to_string(tiles[0].icon) + ",\"sortingOrder\":0}]");
}

TEST_F(ScriptedGame, SevenUnmatchedTilesShowRetryWhichAPressByNameRestartsTheLevel) {
  // Seven uncovered tiles with no icon three times: the hand fills without a match.
  std::map<int, int> taken;
  std::string steps;
  int picked = 0;
  for (const Tile& t : DealBoard()) {
    if (picked == 7 || taken[t.icon] == 2) continue;
    ++taken[t.icon];
    ++picked;
    steps += "tap " + t.x + " " + t.y + "\nwait 0.3\n";
  }
  ASSERT_EQ(picked, 7) << "the board shows too few tiles to fill the hand";
  // No rewarded ad fills, so no continue is offered (its progress bar would tempt for ever).
  auto r = Play(steps + "wait 3\npress RetryButton\nwait 3\n", {"--ads", "refuse"});
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t button = r.output.find("layout button RetryButton at ");
  ASSERT_NE(button, std::string::npos) << r.output;
  const std::string line = r.output.substr(button, r.output.find('\n', button) - button);
  EXPECT_NE(line.find(" enabled 1"), std::string::npos) << line;
  EXPECT_NE(r.output.find("layout settled hand 7"), std::string::npos);
  // Retry dealt the level afresh: the board is whole again and the hand empty.
  const size_t begin = r.output.find("layout begin ");
  const std::string whole = r.output.substr(begin, r.output.find('\n', begin) - begin);
  EXPECT_NE(r.output.find(whole + "\n", button), std::string::npos) << r.output;
  EXPECT_EQ(Saved("KM_HandData"), "[]");

  // With no prompt up there is no such button to press.
  r = Play("frames 5\npress RetryButton\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("line 2: no visible button RetryButton"), std::string::npos) << r.output;
}

TEST_F(ScriptedGame, EscapeTwiceQuitsBeforeTheRestOfTheScript) {
  const std::string shot = dir.path() + "/after.png";
  const auto r = Play("key Escape\nframes 2\nkey Escape\nframes 600\nscreenshot " + shot + "\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(ScriptedGame, ABadLineStopsTheRunBeforeAnythingStarts) {
  const std::string path = WriteScript("frames 1\nfly 3 4\n");
  const auto r = RunProgram({kBin, "--script", path, "--data-dir", data}, kEnv);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("script " + path + " line 2: unknown step 'fly'"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(data));  // no data directory, no window, no save
}

}  // namespace

namespace {

// Screens over the board are printed too: the pause is on top and takes the next press.
TEST_F(ScriptedGame, ThePauseScreenIsPrintedAsTheTopScreen) {
  DealBoard();
  const auto r = Play("wait 6\nkey Escape\nframes 3\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout screen Paused at 270,480 rect 0,0,540,960 enabled 1"), std::string::npos)
      << r.output;
}

}  // namespace

namespace {

// On a phone's shape and density: a won level waits on its screen for Next Level; a lost one
// offers Retry, which deals the level again.
class PhoneScreens : public ScriptedGame {
 protected:
  testsupport::RunResult Phone(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {kBin, "--device", "phone", "--print-layout", "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args, kEnv);
  }
  static std::string Taps(const std::vector<Tile>& tiles) {
    std::string s = "wait 1\n";
    for (const Tile& t : tiles) s += "tap " + t.x + " " + t.y + "\nwait 0.4\n";
    return s;
  }
};

TEST_F(PhoneScreens, AWonLevelWaitsForNextLevel) {
  std::filesystem::create_directories(data);  // a tool makes no data directory
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_BoardTrie",
                        R"({"width":3,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":0},)"
                        R"({"HasTile":true,"TileIconId":0},{"HasTile":true,"TileIconId":0}]})",
                        "--type", "string", "--data-dir", data})
                .status,
            0);
  const auto dealt = Phone({"--headless", "--frames", "2"});
  const std::vector<Tile> tiles = FirstBlockTiles(dealt.output);
  ASSERT_EQ(tiles.size(), 3u) << dealt.output;
  auto r = Phone({"--script", WriteScript(Taps(tiles) + "wait 5\n")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout button NextLevelButton"), std::string::npos) << r.output;
  EXPECT_EQ(Saved("KM_CurrentLevel"), "1");
  EXPECT_NE(Saved("KM_MenuState").find("\"inGameWin\":true"), std::string::npos) << "still on its screen";
  r = Phone({"--script", WriteScript("wait 1\npress NextLevelButton\nwait 2\n")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Saved("KM_MenuState").find("\"inGameWin\":false"), std::string::npos);
  EXPECT_NE(Saved("KM_BoardTrie"), "");
}

TEST_F(PhoneScreens, ALostLevelOffersRetry) {
  const auto dealt = Phone({"--headless", "--frames", "2"});
  std::map<int, int> taken;
  std::vector<Tile> picks;
  for (const Tile& t : FirstBlockTiles(dealt.output)) {
    if (picks.size() < 7 && taken[t.icon] < 2) {
      ++taken[t.icon];
      picks.push_back(t);
    }
  }
  ASSERT_EQ(picks.size(), 7u);
  const auto r = Phone({"--script", WriteScript(Taps(picks) + "wait 4\npress RetryButton\nwait 2\n")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved("KM_HandData"), "[]") << r.output;
  EXPECT_EQ(Saved("KM_DailyStreak"), "0");
}

}  // namespace
