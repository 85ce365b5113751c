// --ad-network: a file that does not read stops the program with one line naming it; one that
// reads (with a member out of range) runs, and the network's records reach the event log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <iterator>

#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {
const std::string kBin = TILESTACK_BINARY;

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST(AdNetworkFlag, AFileThatDoesNotReadExitsOneNamingIt) {
  TempDir dir;
  const std::string missing = dir.path() + "/missing.json", list = dir.path() + "/list.json";
  Write(list, "[1, 2]");
  for (const std::string& file : {missing, list}) {
    const auto r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", dir.path() + "/d", "--ad-network", file});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
  }
  EXPECT_EQ(RunProgram({kBin, "--ad-network"}).status, 2);
}

TEST(AdNetworkFlag, AReadableFileRunsAndTheNetworkWritesTheEventLog) {
  TempDir dir;
  const std::string file = dir.path() + "/net.json";
  Write(file, R"({"seed": 7, "interstitial": {"fillRate": 3}})");
  // The network's own steps (its seed among them) are written at the debug level.
  const auto r = RunProgram({kBin, "--headless", "--frames", "5", "--data-dir", dir.path() + "/d", "--ad-network", file,
                             "--log-level", "debug"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("/interstitial/fillRate"), std::string::npos) << r.output;  // the bad member, named
  std::ifstream log(dir.path() + "/d/events.jsonl");
  std::ostringstream read;
  read << log.rdbuf();
  const std::string text = read.str();
  EXPECT_NE(text.find(R"("service":"ad-network")"), std::string::npos);
  EXPECT_NE(text.find(R"("seed":7)"), std::string::npos);
}

TEST(AdNetworkFlag, TheSimulatedTabletIsATabletToTheAdServiceAndThePhoneIsNot) {
  for (const std::string device : {"tablet", "phone"}) {
    TempDir dir;
    const auto r = RunProgram({kBin, "--headless", "--frames", "120", "--device", device, "--data-dir", dir.path()});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto log = RunProgram({kBin, "events", "--service", "ad-network", "--name", "onSdkInitialized",
                                 "--data-dir", dir.path()});
    EXPECT_NE(log.output.find(std::string("isTablet=") + (device == "tablet" ? "true" : "false")), std::string::npos)
        << device << ": " << log.output;
  }
}
