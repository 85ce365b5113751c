// The local services as a player (or a developer reading the log) meets them: a run of the game
// leaves events.jsonl, `tilestack events` prints it, a crash leaves crash.log.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>

#include "app/support/Process.h"
#include "app/tools/EventsTool.h"

using testsupport::Child;
using testsupport::kNewPlayer;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {
const std::string kBin = TILESTACK_BINARY;

// Counts newlines, so empty output gives 0 and a last line without a newline is not counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

TEST(ServiceEvents, AStartWritesEventsWithCommonParametersThatTheToolPrints) {
  TempDir dir;
  // The country is given so that the consent values checked below do not depend on the machine's
  // own settings.
  auto run = RunProgram({kBin, kNewPlayer, "--headless", "--frames", "3", "--data-dir", dir.path(), "--country", "US"});
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(std::filesystem::exists(dir.path() + "/events.jsonl"));

  auto all = RunProgram({kBin, "events", "--data-dir", dir.path()});
  ASSERT_EQ(all.status, 0) << all.output;
  // The search text stops after the last equals sign, so the value of that parameter is left open.
  EXPECT_NE(all.output.find("analytics   event           cColdLaunch  cDaysSinceInstall=0  cDaysSincePreviousSesh="),
            std::string::npos)
      << all.output;
  // A US device: GDPR does not apply, nothing shown or answered yet, no TCF values, country "US".
  EXPECT_NE(all.output.find("cConsentState=0|0|NO|0|-1|qiv_null|qiv_null|qiv_null|qiv_null|US"), std::string::npos)
      << all.output;
  EXPECT_EQ(all.output.find("FAKE-TEST-"), std::string::npos) << "SDK keys never reach the log";

  // The same launch event is also logged for analytics, as seen above, so it takes the service
  // filter to get down to one line. The star lets the pattern match by its beginning.
  auto filtered = RunProgram({kBin, "events", "--data-dir", dir.path(), "--service", "attribution", "--name", "cCold*"});
  ASSERT_EQ(filtered.status, 0);
  EXPECT_EQ(Lines(filtered.output), 1) << filtered.output;
  EXPECT_NE(filtered.output.find("qivSdkVersion=2.1.1"), std::string::npos);

  // An unknown service is a wrong argument and gives 2; a proper command on a directory without a
  // log gives 1.
  EXPECT_EQ(RunProgram({kBin, "events", "--data-dir", dir.path(), "--service", "nope"}).status, 2);
  TempDir empty;
  EXPECT_EQ(RunProgram({kBin, "events", "--data-dir", empty.path()}).status, 1);
}

TEST(ServiceEvents, TheToolSkipsLinesThatAreNotRecordsAndFiltersByPattern) {
  std::string out;
  EXPECT_FALSE(tilestack::FormatEventLine("not json", "", "", out));
  // This is valid JSON but an array, and a record has to be an object.
  EXPECT_FALSE(tilestack::FormatEventLine("[1]", "", "", out));
  // A member of another type than the log writes (a hand edit) is shown as unknown, not fatal.
  EXPECT_TRUE(tilestack::FormatEventLine(R"({"time":5,"service":"ads","name":"cX","type":[1]})", "", "", out));
  EXPECT_NE(out.find("cX"), std::string::npos) << out;
  const std::string line =
      R"({"t":0,"time":"2026-03-10T12:00:00.059Z","service":"analytics","type":"event","name":"cGameWon","params":{"a":1,"b":"two words"},"refused":"x"})";
  // An empty service means no filter on it, so only the name pattern decides here.
  ASSERT_TRUE(tilestack::FormatEventLine(line, "", "cGame*", out));
  // The service is padded to 12 columns and the type to 16. The T and Z of the time are dropped,
  // text with a blank in it is quoted, numbers stay bare, and a refusal goes last.
  EXPECT_EQ(out, "2026-03-10 12:00:00.059 analytics   event           cGameWon  a=1  b=\"two words\"  [refused: x]");
  // Either filter alone is enough to leave a line out: first the service differs, then the name.
  EXPECT_FALSE(tilestack::FormatEventLine(line, "crash", "", out));
  EXPECT_FALSE(tilestack::FormatEventLine(line, "", "cGameLose", out));
}

TEST(ServiceEvents, AFatalSignalLeavesCrashLog) {
  TempDir dir;
  Child game({kBin, "--headless", "--print-layout", "--data-dir", dir.path(), "--country", "US"}, {"SDL_AUDIODRIVER=dummy"});
  std::string line;
  bool settled = false;
  while (!settled && game.ReadLine(line, 30)) settled = line.rfind("layout settled", 0) == 0;
  ASSERT_TRUE(settled) << game.AllOutput();
  game.Signal(SIGSEGV);
  game.Wait(20);
  std::ifstream in(dir.path() + "/crash.log");
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  EXPECT_NE(text.find("signal 11"), std::string::npos) << text;
  EXPECT_NE(text.find("QIV_SDK_VERSION = 2.1.1"), std::string::npos) << text;
  EXPECT_NE(text.find("  QIVLifecycle 44\n"), std::string::npos) << "the start-up's last breadcrumb";
}

TEST(ServiceEvents, AFirstStartARestartAndAVersionChange) {
  TempDir dir;
  // All runs share one directory, so each finds the save and log of the run before. The version is
  // set through the environment.
  auto run = [&](const char* version) {
    auto r = RunProgram({kBin, "--headless", "--frames", "3", "--data-dir", dir.path(), "--country", "US"},
                        {std::string("TILESTACK_APP_VERSION=") + version});
    EXPECT_EQ(r.status, 0) << r.output;
  };
  // The log is appended to from run to run, so these counts are totals since the first start: two
  // launches after the second run, not one.
  auto count = [&](const char* name) {
    auto r = RunProgram({kBin, "events", "--data-dir", dir.path(), "--service", "analytics", "--name", name});
    return Lines(r.output);
  };
  run("1.0.0");
  EXPECT_EQ(count("cSessionStart"), 1);
  EXPECT_EQ(count("cFirstOpen"), 1);
  run("1.0.0");  // straight back: the same session
  EXPECT_EQ(count("cColdLaunch"), 2);
  EXPECT_EQ(count("cSessionStart"), 1);
  // Still zero after a plain restart, so the one counted after the next run comes from the new
  // version.
  EXPECT_EQ(count("cAppUpdated"), 0);
  run("1.1.0");
  EXPECT_EQ(count("cAppUpdated"), 1);
  EXPECT_EQ(count("cFOVUsage0Seconds"), 1) << "the version code stayed the same";
  EXPECT_EQ(count("cGameStarted"), 1) << "one board built, two restored";

  // The test tag the board builder reads was stored by the start-up.
  auto record = RunProgram({kBin, "save", "get", "SavedAppData-QIVAnalytics", "--data-dir", dir.path()});
  // The closing quote is left out of the search, so more tags may follow this one.
  EXPECT_NE(record.output.find("\"qivTestTag\":\",ag0"), std::string::npos) << record.output;
  EXPECT_NE(record.output.find("\"lastLaunchVersion\":\"1.1.0\""), std::string::npos) << record.output;
}

TEST(ServiceEvents, TheAttributionAnswerIsChosenOnTheCommandLine) {
  TempDir dir;
  // The value holds a kind, a source and a campaign. The source must turn up in the save and the
  // campaign in an analytics event.
  auto run = RunProgram({kBin, "--headless", "--frames", "120", "--data-dir", dir.path(), "--country", "US",
                         "--attribution", "non-organic:tapjoy_int,Summer Campaign"});
  ASSERT_EQ(run.status, 0) << run.output;
  auto source = RunProgram({kBin, "save", "get", "AF_Attr-mediaSource", "--data-dir", dir.path()});
  // The save command ends the value with one newline, which is compared here too.
  EXPECT_EQ(source.output, "tapjoy_int\n");
  auto data = RunProgram({kBin, "events", "--data-dir", dir.path(), "--service", "analytics", "--name",
                          "cAFAttributionData"});
  EXPECT_NE(data.output.find("cAFCampaign=\"Summer Campaign\""), std::string::npos) << data.output;
  // Neither the word "paid" nor a three-letter country is accepted, and both end with status 2.
  EXPECT_EQ(RunProgram({kBin, "--attribution", "paid", "--headless", "--frames", "1"}).status, 2);
  EXPECT_EQ(RunProgram({kBin, "--country", "USA", "--headless", "--frames", "1"}).status, 2);
}

TEST(ServiceEvents, AReturnAfterMoreThanThirtyMinutesStartsASession) {
  struct Case {
    const char* away;
    int sessions;
  };
  // Thirty minutes are 1800 seconds, so the cases lie one second either side. Real time spent in
  // the run comes on top, and the first case has one second to spare for it.
  const Case cases[] = {{"+1799", 1}, {"+1801", 2}};
  for (const Case& c : cases) {
    // Each case gets a new directory, because the log would otherwise still hold the sessions of
    // the case before.
    TempDir dir;
    const std::string script = dir.path() + "/steps.txt";
    // Focus is lost before the clock jumps, so the jump counts as time away. The unnamed stream
    // closes at the end of the statement, before the program reads the script.
    std::ofstream(script) << "frames 2\nfocus out\nclock " << c.away << "\nfocus in\nframes 2\n";
    auto run = RunProgram({kBin, "--script", script, "--data-dir", dir.path(), "--country", "US"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto sessions = RunProgram(
        {kBin, "events", "--data-dir", dir.path(), "--service", "analytics", "--name", "cSessionStart"});
    // The start itself logs one session, so 1 means that the return added none.
    EXPECT_EQ(Lines(sessions.output), c.sessions) << c.away << "\n" << sessions.output;
  }
}

TEST(ServiceEvents, TheToolSaysWhatItCannotReadAndHoldsNoMoreThanALine) {
  TempDir dir;
  const std::string log = dir.path() + "/events.jsonl";
  const std::string record =
      R"({"t":0,"time":"2026-03-10T12:00:00.059Z","service":"analytics","type":"event","name":"cKept"})";
  // A record, a line far past any record's length, a record, and a last line with no end that is
  // longer still: the records print and the tool says what it skipped.
  {
    std::ofstream out(log, std::ios::binary);
    out << record << "\n" << std::string(600 * 1024, 'x') << "\n" << record << "\n" << std::string(3 << 20, 'y');
  }
  auto r = RunProgram({kBin, "events", "--data-dir", dir.path()});
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), 'K'), 2) << r.output.substr(0, 2000);
  EXPECT_NE(r.output.find("2 lines longer than"), std::string::npos) << r.output.substr(0, 2000);
  // What is there but is no file the tool can read is an error, not an empty log.
  std::filesystem::remove(log);
  std::filesystem::create_directory(log);
  r = RunProgram({kBin, "events", "--data-dir", dir.path()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(log), std::string::npos) << r.output;
}
