// What a player hears, captured: the game in a window with SDL's disk driver writing its mix (16-bit
// mono at 44.1 kHz, as the game asks for) to a file instead of a sound card. Each tap on a tile is one burst of sound; with sound switched off
// in the settings, taps are silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;

struct Tile {
  int icon = 0, x = 0, y = 0;
};

// The uncovered tiles of the next layout block the program prints.
bool ReadTiles(Child& game, std::vector<Tile>& out) {
  std::string line;
  out.clear();
  while (game.ReadLine(line, 20)) {
    std::istringstream in(line);
    std::string word, kind, pos, iconWord, atWord, xy;
    in >> word >> kind;
    if (word != "layout") continue;
    if (kind == "end") return true;
    if (kind != "tile") continue;
    Tile t;
    in >> pos >> iconWord >> t.icon >> atWord >> xy;
    t.x = std::stoi(xy.substr(0, xy.find(',')));
    t.y = std::stoi(xy.substr(xy.find(',') + 1));
    out.push_back(t);
  }
  return false;
}

// The capture's 16-bit mono samples (the file is raw samples, no header).
std::vector<int16_t> ReadCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string bytes = read.str();
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Stretches of sound (10 ms windows above a floor) separated by at least 60 ms of quiet.
int Bursts(const std::vector<int16_t>& s, int rate, int& peak) {
  const size_t window = static_cast<size_t>(rate / 100);
  int bursts = 0, quiet = 1000;
  peak = 0;
  for (size_t i = 0; i + window <= s.size(); i += window) {
    int loudest = 0;
    for (size_t k = i; k < i + window; ++k) loudest = std::max(loudest, std::abs(static_cast<int>(s[k])));
    peak = std::max(peak, loudest);
    if (loudest > 300) {
      if (quiet >= 6) ++bursts;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return bursts;
}

class SoundCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.path() + "/out.raw",
           "ASAN_OPTIONS=detect_leaks=0"};
  }
  // Starts the game, taps three tiles of three different icons (no match), and returns the capture.
  std::vector<int16_t> PlayThreeTaps() {
    Child game({kBin, "--window", "540x960", "--print-layout", "--frames", "3000", "--data-dir", dir.path() + "/d"},
               env);
    std::vector<Tile> tiles;
    EXPECT_TRUE(ReadTiles(game, tiles)) << game.AllOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::set<int> used;
    for (int tap = 0; tap < 3; ++tap) {
      const Tile* pick = nullptr;
      for (const Tile& t : tiles) {
        if (!used.count(t.icon)) {
          pick = &t;
          break;
        }
      }
      if (!pick) break;
      used.insert(pick->icon);
      RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$", "mousemove", "--window", "%1",
                  std::to_string(pick->x), std::to_string(pick->y), "click", "1"},
                 env, 20);
      EXPECT_TRUE(ReadTiles(game, tiles)) << game.AllOutput();
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(used.size(), 3u);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20), 0) << game.AllOutput();
    return ReadCapture(dir.path() + "/out.raw");
  }
  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

TEST_F(SoundCapture, EachTapIsOneBurst) {
  const std::vector<int16_t> wave = PlayThreeTaps();
  ASSERT_GT(wave.size(), 44100u) << "no capture";
  int peak = 0;
  EXPECT_EQ(Bursts(wave, 44100, peak), 3);
  EXPECT_GT(peak, 1000);  // clearly audible at the play volume
}

TEST_F(SoundCapture, SoundSwitchedOffInTheSettingsIsSilent) {
  std::filesystem::create_directories(dir.path() + "/d");  // a tool makes no data directory
  const auto set = RunProgram({kBin, "save", "set", "KM-SoundEnabled", "false", "--type", "bool", "--data-dir", dir.path() + "/d"});
  ASSERT_EQ(set.status, 0) << set.output;
  const std::vector<int16_t> wave = PlayThreeTaps();
  ASSERT_GT(wave.size(), 44100u) << "no capture";
  int peak = 0;
  EXPECT_EQ(Bursts(wave, 44100, peak), 0);
  EXPECT_LT(peak, 50);
}

}  // namespace
