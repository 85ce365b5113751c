// The play screen as the program lays it out: on a screen wider than tall the bottom bar is
// centred under the hand with the gear just beside it and the board fills the gap's height; a
// phone and a tablet keep the bar from the left edge and the gear at the right edge; the
// collection's grid keeps above its Close button.
#include <gtest/gtest.h>

#include <cstdio>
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

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float CentreX() const { return x + w / 2; }
};

// The last block's bands and buttons by name.
std::map<std::string, Box> LastLayout(const std::string& output) {
  std::map<std::string, Box> out;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("layout begin", 0) == 0) out.clear();
    char kind[16], name[64];
    Box b;
    if (std::sscanf(line.c_str(), "layout %15s %63s at %*f,%*f rect %f,%f,%f,%f", kind, name, &b.x, &b.y, &b.w, &b.h) == 6) {
      out[name] = b;
    }
  }
  return out;
}

TEST(WideLayout, AWideScreenCentresTheBarWithTheGearBesideItAndPhonesKeepTheirs) {
  const struct {
    std::vector<std::string> flags;
    float width;
    bool wide;
  } cases[] = {
      {{"--window", "1920x1080"}, 1920, true},
      {{"--window", "1280x400"}, 1280, true},
      {{"--device", "phone"}, 390, false},
      {{"--device", "tablet"}, 820, false},
      {{"--window", "540x960"}, 540, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags[1]);
    TempDir dir;
    const std::string steps = dir.path() + "/steps.txt";
    std::ofstream(steps) << "wait 1.5\n";
    std::vector<std::string> argv = {TILESTACK_BINARY, "--script", steps, "--print-layout", "--terms-accepted",
                                     "--data-dir", dir.path() + "/d"};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    const auto r = RunProgram(argv, {"ALSOFT_DRIVERS=null"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::map<std::string, Box> l = LastLayout(r.output);
    ASSERT_TRUE(l.count("BottomBar") && l.count("SettingsButton") && l.count("Gap") && l.count("Board")) << r.output;
    const Box &bar = l.at("BottomBar"), &gear = l.at("SettingsButton"), &gap = l.at("Gap"), &board = l.at("Board");
    if (c.wide) {
      EXPECT_NEAR(bar.CentreX(), c.width / 2, 2) << "the bar is centred";
      EXPECT_GT(gear.x, bar.Right() - 1) << "the gear is beside the bar";
      EXPECT_LT(gear.x - bar.Right(), 2 * gear.w) << "and near it";
      EXPECT_GT(board.h, 0.95f * gap.h) << "the board takes the gap's height";
    } else {
      EXPECT_NEAR(bar.x, 0, 1) << "the bar runs from the left edge";
      EXPECT_GT(gear.Right(), c.width - gear.w) << "the gear at the right edge";
    }
  }
}

// The collection over play with a banner showing (ads forced on): the grid ends above the Close
// button on every screen shape (on the phone it ran 6 points into it).
TEST(WideLayout, TheCollectionGridEndsAboveCloseWithABannerUp) {
  const std::vector<std::vector<std::string>> screens = {
      {"--device", "phone"}, {"--device", "tablet"}, {"--window", "300x900"}, {"--window", "1280x400"}};
  for (const auto& flags : screens) {
    SCOPED_TRACE(flags[1]);
    TempDir dir;
    const std::string data = dir.path() + "/d";
    std::filesystem::create_directories(data);
    ASSERT_EQ(RunProgram({TILESTACK_BINARY, "save", "set", "qivAdsMode", "2", "--type", "int", "--data-dir", data}).status,
              0);
    const std::string steps = dir.path() + "/steps.txt";
    std::ofstream(steps) << "wait 5\npress CollectionButton\nwait 2\n";
    std::vector<std::string> argv = {TILESTACK_BINARY, "--script", steps, "--print-layout", "--terms-accepted",
                                     "--country", "US", "--data-dir", data};
    argv.insert(argv.end(), flags.begin(), flags.end());
    const auto r = RunProgram(argv, {"ALSOFT_DRIVERS=null"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::map<std::string, Box> l = LastLayout(r.output);
    ASSERT_TRUE(l.count("CollectionGrid") && l.count("CollectionCloseButton")) << r.output;
    EXPECT_LE(l.at("CollectionGrid").y + l.at("CollectionGrid").h, l.at("CollectionCloseButton").y + 0.5f);
  }
}

}  // namespace
