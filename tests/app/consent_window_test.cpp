// Consent and privacy rights in a real window under a private X server, driven by a real mouse and
// keyboard (xdotool): what a player in a consent country and one in California meet, checked in the
// save and in the services' log the way a regulator and the ad networks would read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ConsentWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    std::filesystem::create_directories(data);  // the save tool writes into a data directory, never makes one
    env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0", "TILESTACK_NO_OPEN_URL=1",
           "TZ=UTC"};
  }
  void Set(const std::string& key, const std::string& value, const std::string& type) {
    ASSERT_EQ(RunProgram({kBin, "save", "set", key, value, "--type", type, "--data-dir", data}).status, 0) << key;
  }
  void Start(const std::string& country, std::vector<std::string> more = {}) {
    std::vector<std::string> argv = {kBin,      "--window", "540x960", "--print-layout", "--frames", "100000",
                                     "--data-dir", data,    "--country", country};
    argv.insert(argv.end(), more.begin(), more.end());
    game = std::make_unique<Child>(argv, env);
  }
  // Reads layout blocks until one ends with the button shown and pressable; gives its centre.
  bool WaitForButton(const std::string& button, int& bx, int& by) {
    std::string line;
    bool found = false;
    while (game->ReadLine(line, 20)) {
      std::istringstream in(line);
      std::string word, kind, name, at, centre, rect, box, enabledWord;
      int enabled = 0;
      in >> word >> kind >> name >> at >> centre >> rect >> box >> enabledWord >> enabled;
      if (word != "layout") continue;
      if (kind == "begin") found = false;
      if (kind == "button" && name == button && enabled == 1) found = std::sscanf(centre.c_str(), "%d,%d", &bx, &by) == 2;
      if (kind == "end" && found) return true;
    }
    return false;
  }
  bool Xdo(std::vector<std::string> steps) {
    std::vector<std::string> argv{"xdotool", "search", "--sync", "--name", "^tilestack$"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return RunProgram(argv, env, 30).status == 0;
  }
  bool Press(const std::string& button) {
    int bx = 0, by = 0;
    if (!WaitForButton(button, bx, by)) return false;
    return Xdo({"mousemove", "--window", "%1", std::to_string(bx), std::to_string(by), "click", "1", "sleep", "0.3"});
  }
  bool Type(const std::string& text) { return Xdo({"type", "--window", "%1", "--delay", "30", text}); }
  // The player switches to another window (the root takes the keyboard) and back after `seconds`.
  bool AwayFor(int seconds) {
    const auto root = RunProgram({"xdotool", "search", "--maxdepth", "0", "--name", ""}, env);
    std::istringstream ids(root.output);
    std::string id;
    if (!(ids >> id) || RunProgram({"xdotool", "windowfocus", id}, env).status != 0) return false;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return Xdo({"windowfocus", "--sync", "%1", "sleep", "0.5"});
  }
  int Finish() {
    game->Signal(SIGTERM);
    return game->Wait(20);
  }
  std::string Events(const std::string& service) {
    return RunProgram({kBin, "events", "--data-dir", data, "--service", service}).output;
  }
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", data});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::string data = dir.path() + "/d";
  std::vector<std::string> env;
  std::unique_ptr<Child> game;
};

}  // namespace

// A returning player in France (second session, ad gate forced open, every ad fills) leaves the
// consent form unanswered, switches away past the on-resume bound and comes back: the form is still
// there, no interstitial covers it, and Reject all keeps analytics off while attribution, anonymised,
// still hears the events and, later, the player's data request.
TEST_F(ConsentWindow, AnUnansweredFormHoldsTheOnResumeAdAndARefusalStillReachesAttributionAnonymised) {
  Set("qivAdsMode", "2", "int");
  Set("SavedAppData-QIVAnalytics", R"({"cLTSeshCount":1,"latestFocusFalseTimestamp":1})", "json");
  Start("FR", {"--ads", "dismiss"});
  int bx = 0, by = 0;
  ASSERT_TRUE(WaitForButton("PopupButton-Reject_all", bx, by)) << game->AllOutput();
  ASSERT_TRUE(AwayFor(16));
  ASSERT_TRUE(Press("PopupButton-Reject_all")) << game->AllOutput();
  ASSERT_TRUE(Press("SettingsButton")) << game->AllOutput();
  ASSERT_TRUE(Press("Legal"));
  ASSERT_TRUE(Press("PopupButton-My_data"));
  ASSERT_TRUE(Press("PopupButton-Request_my_data"));
  ASSERT_TRUE(Press("PopupButton-Continue"));
  ASSERT_TRUE(Type("RETRIEVE DATA"));
  ASSERT_TRUE(Press("PopupButton-Send_request"));
  ASSERT_TRUE(Press("PopupButton-OK"));
  ASSERT_EQ(Finish(), 0) << game->AllOutput();

  const std::string ads = Events("ad-network");
  EXPECT_GE(Count(ads, "CreateBanner  adUnitId=test-desktop-banner"), 2) << "the return restarted the banner";
  EXPECT_EQ(Count(ads, "ShowInterstitial  adUnitId=test-desktop-interstitial-onresume"), 0) << ads;
  EXPECT_NE(Events("consent").find("form            answered  how=reject_all"), std::string::npos);
  EXPECT_EQ(Count(Events("analytics"), "event "), 0) << "analytics stay off without consent";
  const std::string af = Events("attribution");
  EXPECT_NE(af.find("anonymize       on"), std::string::npos) << af;
  EXPECT_NE(af.find("cColdLaunch"), std::string::npos) << af;
  EXPECT_NE(af.find("cDataRequest"), std::string::npos) << "the request reaches the maker";
  EXPECT_EQ(af.find("qivId="), std::string::npos) << "no user id leaves an anonymised install";
  EXPECT_NE(af.find("anonymized=true"), std::string::npos) << af;
  EXPECT_NE(Saved("SavedAppData-QIVLegal").find("\"dataRequestStatus\":2"), std::string::npos);
}

// Accept all in the window: the vendors the ad network declares find their consent in the stored
// TCF values, not only the purposes.
TEST_F(ConsentWindow, AcceptAllGivesTheDeclaredVendorsTheirConsent) {
  Start("DE");
  ASSERT_TRUE(Press("PopupButton-Accept_all")) << game->AllOutput();
  ASSERT_EQ(Finish(), 0) << game->AllOutput();
  EXPECT_EQ(Saved("IABTCF_PurposeConsents"), "11111111111");
  EXPECT_EQ(Saved("IABTCF_VendorConsents"), "111111");
  EXPECT_EQ(Saved("IABTCF_VendorLegitimateInterests"), "111111");
}

// A Californian opts out of data sale through the legal dialog: the ad networks are asked for
// limited data use, not only the mediation service's flag.
TEST_F(ConsentWindow, DoNotSellInCaliforniaReachesTheAdNetworksDataProcessingOptions) {
  Start("US");
  ASSERT_TRUE(Press("SettingsButton")) << game->AllOutput();
  ASSERT_TRUE(Press("Legal"));
  ASSERT_TRUE(Press("PopupButton-My_data"));
  ASSERT_TRUE(Type("90000"));
  ASSERT_TRUE(Press("PopupButton-Continue"));
  ASSERT_TRUE(Press("PopupButton-Data_options"));
  ASSERT_TRUE(Press("PopupButton-Enable")) << game->AllOutput();
  ASSERT_EQ(Finish(), 0) << game->AllOutput();
  EXPECT_NE(Saved("SavedAppData-QIVLegal").find("\"doNotSell\":true"), std::string::npos);
  const std::string ads = Events("ad-network");
  EXPECT_NE(ads.find("SetDataProcessingOptions  options=LDU  country=0  state=0"), std::string::npos) << ads;
}
