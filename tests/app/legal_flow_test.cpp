// The terms notice, the consent form and the legal dialog as a player meets them: new players
// (the other app tests start with the terms accepted), driven by --script through the popups'
// buttons, checked in the save and the services' log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/support/Process.h"

using testsupport::kNewPlayer;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;
const std::vector<std::string> kEnv = {"TILESTACK_NO_OPEN_URL=1", "TZ=UTC"};

// Each test gets a fresh fixture and so an empty data directory. The program runs are separate
// processes that share only that directory, so whatever a later run knows of an earlier one has
// come through the disk.
class LegalFlow : public ::testing::Test {
 protected:
  // Trailing newlines are cut so that a value can be compared whole. The status is not looked at:
  // for a missing key the text is the program's own message, which the German test relies on when
  // it looks for "no entry".
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", dir.path()});
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  std::string Events(const std::string& service) {
    return RunProgram({kBin, "events", "--data-dir", dir.path(), "--service", service}).output;
  }
  testsupport::RunResult Play(const std::string& country, const std::string& steps) {
    const std::string path = dir.path() + "/steps.txt";
    // The stream is a temporary, closed and flushed at the end of this statement, so the script is
    // complete before the program starts. A second call in one test overwrites the first script.
    std::ofstream(path) << steps;
    return RunProgram({kBin, kNewPlayer, "--script", path, "--data-dir", dir.path(), "--country", country}, kEnv);
  }
  TempDir dir;
};

}  // namespace

TEST_F(LegalFlow, ANewPlayerOutsideTheUsAcceptsTheTermsAndTheAdSdksStart) {
  auto r = Play("CH", "frames 40\npress PopupButton-Accept_and_continue\nframes 10\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string legal = Saved("SavedAppData-QIVLegal");
  EXPECT_NE(legal.find("\"cTermsAndPrivacyNoticeShown\":true"), std::string::npos) << legal;
  EXPECT_NE(legal.find("\"cTermsAndPrivacyAccepted\":true"), std::string::npos) << legal;
  const std::string analytics = Events("analytics");
  // Offsets in the log stand for order in time: shown, then accepted, then the ad SDKs. A name
  // missing on the left gives npos, the largest size_t, and fails its check.
  EXPECT_LT(analytics.find("cTermsAndPrivacyShown"), analytics.find("cTermsAndPrivacyAccepted"));
  EXPECT_LT(analytics.find("cTermsAndPrivacyAccepted"), analytics.find("cInitAdSDKsForApp")) << analytics;

  // Accepted for good: the next start shows no notice.
  auto again = Play("CH", "frames 40\n");
  // The status comes first because a run that died early would also print no popup.
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output.find("Showing popup TermsAndPrivacy"), std::string::npos) << again.output;
}

TEST_F(LegalFlow, InGermanyTheConsentFormWaitsForTheTermsThenItsAnswerIsStoredAndFollowed) {
  auto first = Play("DE", "frames 90\npress PopupButton-Accept_and_continue\nframes 10\n");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Events("consent").find("form            shown"), std::string::npos) << "not while the terms wait";
  EXPECT_NE(Saved("IABTCF_TCString").find("no entry"), std::string::npos);

  // Same directory, so the terms accepted in the first run still hold and the script can go
  // straight to the consent form's button.
  auto second = Play("DE", "frames 90\npress PopupButton-Accept_all\nframes 10\n");
  ASSERT_EQ(second.status, 0) << second.output;
  const std::string consent = Events("consent");
  EXPECT_NE(consent.find("form            answered  how=accept_all"), std::string::npos) << consent;
  // In the IAB consent framework each character answers for one purpose, the first for purpose 1,
  // and "1" means consent; accepting all therefore gives eleven ones.
  EXPECT_EQ(Saved("IABTCF_PurposeConsents"), "11111111111");
  EXPECT_EQ(Saved("IABTCF_gdprApplies"), "1");
  EXPECT_FALSE(Saved("IABTCF_TCString").empty());
  EXPECT_NE(Saved("SavedAppData-QIVLegal").find("\"cGDPRResponseRecorded\":true"), std::string::npos);
  // Analytics were off for a German device until the answer allowed them.
  const std::string analytics = Events("analytics");
  EXPECT_NE(analytics.find("collection      enabled"), std::string::npos) << analytics;
  EXPECT_NE(analytics.find("cGDPRResponse"), std::string::npos) << analytics;
}

TEST_F(LegalFlow, TheLegalDialogTakesADataRequestAndDoNotSellInCalifornia) {
  // Three visits to the dialog in one run, with the ZIP typed anew each time: 96200 is turned
  // away, 90000 lets the data request through to its confirmation phrase, and 90000 again leads to
  // the data options, where do-not-sell is enabled. The frames between steps let one popup give
  // way to the next before the following press.
  auto r = Play("US",
                "frames 30\npress SettingsButton\nframes 60\npress Legal\nframes 20\npress PopupButton-My_data\n"
                "frames 20\ntype 96200\nframes 2\npress PopupButton-Continue\nframes 20\n"  // one past the bound
                "press PopupButton-Close\nframes 20\npress Legal\nframes 20\npress PopupButton-My_data\n"
                "frames 20\ntype 90000\nframes 2\npress PopupButton-Continue\nframes 20\n"
                "press PopupButton-Request_my_data\nframes 20\npress PopupButton-Continue\nframes 20\n"
                "type RETRIEVE DATA\nframes 2\npress PopupButton-Send_request\nframes 20\npress PopupButton-OK\n"
                "frames 20\npress Legal\nframes 20\npress PopupButton-My_data\nframes 20\ntype 90000\nframes 2\n"
                "press PopupButton-Continue\nframes 20\npress PopupButton-Data_options\nframes 20\n"
                "press PopupButton-Enable\nframes 20\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string legal = Saved("SavedAppData-QIVLegal");
  EXPECT_NE(legal.find("\"dataRequestStatus\":2"), std::string::npos) << legal;
  EXPECT_NE(legal.find("\"doNotSell\":true"), std::string::npos) << legal;
  const size_t id = legal.find("\"cDataRequestId\":\"");
  // Without this stop, npos + 18 would wrap round to 17 and the id would be cut from the wrong
  // place.
  ASSERT_NE(id, std::string::npos);
  // The text searched for is 18 characters long, closing quote included, so the id starts right
  // after it. Its first eight characters are enough to find the same request in both logs below.
  const std::string requestId = legal.substr(id + 18, 8);
  const std::string consent = Events("consent");
  EXPECT_NE(consent.find("request         data  cDataRequestId=" + requestId), std::string::npos) << consent;
  EXPECT_NE(consent.find("do_not_sell     enabled"), std::string::npos) << consent;
  const std::string analytics = Events("analytics");
  EXPECT_NE(analytics.find("cLegalDataInvalidZip"), std::string::npos);
  EXPECT_NE(analytics.find("cLegalDataValidZip"), std::string::npos);
  EXPECT_NE(analytics.find("cDataRequest  cDataRequestId=" + requestId), std::string::npos) << analytics;
  // The opposite of the saved flag: doNotSell true must reach analytics as personalized ads false.
  EXPECT_NE(analytics.find("allow_personalized_ads  value=false"), std::string::npos) << analytics;
}
