// The ads of the program as a player meets them, on the simulated network with the ad gate
// forced open: a return to the window after a long absence shows the on-resume interstitial; a
// short one only restarts the banner.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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

class AdsScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data);  // a tool makes no data directory
    const auto r = RunProgram({kBin, "save", "set", "qivAdsMode", "2", "--type", "int", "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.output;
  }
  testsupport::RunResult Play(const std::string& steps, const std::vector<std::string>& flags = {}) {
    const std::string path = dir.path() + "/steps.txt";
    std::ofstream(path) << steps;
    std::vector<std::string> argv = {kBin, "--script", path, "--print-layout", "--data-dir", data};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return RunProgram(argv, kEnv);
  }
  int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string AdNetworkLog() {
    return RunProgram({kBin, "events", "--service", "ad-network", "--data-dir", data}).output;
  }

  TempDir dir;
  std::string data = dir.path() + "/d";
};

TEST_F(AdsScript, AReturnAfterHalfAnHourShowsTheOnResumeAdAndAShortOneDoesNot) {
  // 14 s away: no on-resume ad. Then half an hour away: a new session, and the ad.
  const auto r = Play("wait 3\nfocus out\nclock +14\nfocus in\nwait 1\nfocus out\nclock +1900\nfocus in\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("layout screen Ad "), std::string::npos) << "the card is the top screen";
  const std::string log = AdNetworkLog();
  EXPECT_EQ(Count(log, "ShowInterstitial  adUnitId=test-desktop-interstitial-onresume"), 1) << log;
  EXPECT_GE(Count(log, "CreateBanner  adUnitId=test-desktop-banner"), 3) << "the banner restarts on each return";
}

// The strip is 320 by 50 points (728 by 90 where the SDK sees a tablet) on every kind of screen: a
// desktop window and the simulated devices are laid out in points, a screen given in its panel's
// pixels has its system's scale. It once took a point for 1/160 inch of the screen's density, and
// the phone's strip came out 307 by 48, a desktop window's 192 by 30.
TEST_F(AdsScript, TheBannerIs320By50PointsOnEveryScreen) {
  struct Case {
    std::vector<std::string> args;
    const char* strip;  // the AdBanner line's box: x,y,width,height in window units
  };
  const Case cases[] = {
      {{"--window", "540x960"}, "rect 110,910,320,50 "},
      {{"--device", "phone"}, "rect 35,760,320,50 "},
      {{"--device", "tablet"}, "rect 46,1070,728,90 "},
      {{"--window", "1920x1080"}, "rect 596,990,728,90 "},
      {{"--device", "1080x1920@480"}, "rect 60,1770,960,150 "},
  };
  for (const Case& c : cases) {
    const auto r = Play("wait 12\n", c.args);
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t last = r.output.rfind("layout button AdBanner ");
    ASSERT_NE(last, std::string::npos) << c.args[1] << ": no banner\n" << r.output;
    const std::string line = r.output.substr(last, r.output.find('\n', last) - last);
    EXPECT_NE(line.find(c.strip), std::string::npos) << c.args[1] << ": " << line;
  }
}

// The box of the last layout line that starts with `head` ("layout button Close "): x, y, width,
// height in window points, y growing down.
std::array<int, 4> LastBox(const std::string& output, const std::string& head) {
  std::array<int, 4> box{-1, -1, -1, -1};
  const size_t at = output.rfind(head);
  if (at == std::string::npos) return box;
  const size_t rect = output.find(" rect ", at);
  if (rect == std::string::npos) return box;
  std::sscanf(output.c_str() + rect, " rect %d,%d,%d,%d", &box[0], &box[1], &box[2], &box[3]);
  return box;
}

// On a short wide window the screens that cover play stand above the banner's strip: the
// collection's Close once sat inside it, the settings panel's Done under it.
TEST_F(AdsScript, OnAShortWindowTheClosingButtonsStandAboveTheBanner) {
  const struct {
    const char* open;
    const char* close;
  } screens[] = {{"CollectionButton", "layout button CollectionCloseButton "}, {"SettingsButton", "layout button Close "}};
  for (const auto& sc : screens) {
    const auto r = Play(std::string("wait 12\npress ") + sc.open + "\nwait 2\n", {"--window", "1280x400"});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto banner = LastBox(r.output, "layout band Banner ");
    const auto close = LastBox(r.output, sc.close);
    ASSERT_GT(banner[3], 0) << sc.open << ": no banner";
    ASSERT_GT(close[3], 0) << sc.open << ": no close button";
    EXPECT_LE(close[1] + close[3], banner[1]) << sc.open;
  }
}

}  // namespace

namespace {

TEST_F(AdsScript, TheKeysCloseAFullScreenAdOnceItMayBeClosed) {
  // The card stays up until closed. Escape before its close button shows does nothing (and does
  // not pause over the card); after it, Escape closes the card as the button does, and so does
  // Enter the next one.
  const std::string resume = "wait 3\nfocus out\nclock +1900\nfocus in\nwait 1\n";
  const std::string hidden = "onAdHidden  adUnitId=test-desktop-interstitial-onresume";
  auto r = Play(resume + "key Escape\nwait 1\n", {"--ads", "silent"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(AdNetworkLog(), hidden), 0);
  EXPECT_EQ(r.output.find("layout screen Paused"), std::string::npos) << r.output;
  r = Play(resume + "wait 5\nkey Escape\nwait 1\n", {"--ads", "silent"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(AdNetworkLog(), hidden), 1);
  EXPECT_EQ(r.output.find("layout screen Paused"), std::string::npos) << r.output;
  r = Play(resume + "wait 6\nkey Enter\nwait 1\n", {"--ads", "silent"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(AdNetworkLog(), hidden), 2);
}

}  // namespace
