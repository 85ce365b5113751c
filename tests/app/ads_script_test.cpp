// The ads of the program as a player meets them, on the simulated network with the ad gate
// forced open: a return to the window after a long absence shows the on-resume interstitial; a
// short one only restarts the banner.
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

class AdsScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data);  // a tool makes no data directory
    const auto r = RunProgram({kBin, "save", "set", "qivAdsMode", "2", "--type", "int", "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.output;
  }
  testsupport::RunResult Play(const std::string& steps) {
    const std::string path = dir.path() + "/steps.txt";
    std::ofstream(path) << steps;
    return RunProgram({kBin, "--script", path, "--print-layout", "--data-dir", data}, kEnv);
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

}  // namespace
