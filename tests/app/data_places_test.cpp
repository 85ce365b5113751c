#include "app/DataPlaces.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/support/Process.h"

namespace tilestack {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DataPlaces, SaveIsDataLogsAreStateTheCacheIsCache) {
  const struct {
    const char *data, *state, *cache, *home;
    DataPlaces expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "/h", {"/h/.local/share/tilestack", "/h/.local/state/tilestack", "/h/.cache/tilestack"}},
      {"/d", "/s", "/c", "/h", {"/d/tilestack", "/s/tilestack", "/c/tilestack"}},
      {"rel", "rel", "", "/h", {"/h/.local/share/tilestack", "/h/.local/state/tilestack", "/h/.cache/tilestack"}},
      {nullptr, nullptr, nullptr, nullptr, {"", "", ""}},
  };
  for (const auto& c : cases) {
    const DataPlaces p = DataPlaces::Default(c.data, c.state, c.cache, c.home, "");
    EXPECT_EQ(p.data, c.expected.data);
    EXPECT_EQ(p.state, c.expected.state);
    EXPECT_EQ(p.cache, c.expected.cache);
  }
  const DataPlaces one = DataPlaces::In("/x");
  EXPECT_EQ(one.state, "/x");
  EXPECT_EQ(one.cache, "/x");
}

TEST(DataPlaces, TheDataDirectoryComesFromAnAbsoluteHomeOrNowhere) {
  const struct {
    const char *xdg, *home;
    std::string account, expected;
  } cases[] = {
      {"/x", "/h", "/acct", "/x/tilestack"},
      {"rel", "/h", "/acct", "/h/.local/share/tilestack"},
      {nullptr, nullptr, "/acct", "/acct/.local/share/tilestack"},
      {"", "", "/acct", "/acct/.local/share/tilestack"},
      {nullptr, "relative/home", "/acct", "/acct/.local/share/tilestack"},
      {nullptr, nullptr, "", ""},  // no home at all: the caller says so and stops
      {nullptr, nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataPlaces::Default(c.xdg, nullptr, nullptr, c.home, c.account).data, c.expected)
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " " << c.account;
  }
}

// An older install's logs and cache move once to their places, whole; a file already at the new
// place is never overwritten, and the old one is left for the player.
TEST(DataPlaces, AnOlderInstallsFilesMoveOnceWithoutLoss) {
  testsupport::TempDir dir;
  const DataPlaces p{dir.path() + "/data", dir.path() + "/state/tilestack", dir.path() + "/cache/tilestack"};
  std::filesystem::create_directories(p.data);
  std::ofstream(p.data + "/events.jsonl") << "{\"a\":1}\n";
  std::ofstream(p.data + "/events.1.jsonl") << "{\"old\":1}\n";
  std::ofstream(p.data + "/crash.log") << "crash\n";
  std::ofstream(p.data + "/remote-config-cache.json") << "{}";
  std::ofstream(p.data + "/save.sqlite3") << "save";
  std::string error;
  ASSERT_TRUE(p.MakeFolders(error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(p.state.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ofstream(p.state + "/crash.log") << "newer crash\n";  // the new place has one already

  const auto told = p.MoveOlderFiles();
  EXPECT_EQ(told.size(), 4u);
  EXPECT_EQ(Read(p.state + "/events.jsonl"), "{\"a\":1}\n");
  EXPECT_EQ(Read(p.state + "/events.1.jsonl"), "{\"old\":1}\n");
  EXPECT_EQ(Read(p.cache + "/remote-config-cache.json"), "{}");
  EXPECT_EQ(Read(p.state + "/crash.log"), "newer crash\n");
  EXPECT_EQ(Read(p.data + "/crash.log"), "crash\n");
  EXPECT_FALSE(std::filesystem::exists(p.data + "/events.jsonl"));
  EXPECT_TRUE(std::filesystem::exists(p.data + "/save.sqlite3"));  // data stays
  EXPECT_EQ(p.MoveOlderFiles().size(), 1u);  // once: only the file it could not move is told again
}

// Through the program: without --data-dir an older install's log moves to XDG_STATE_HOME, the
// game goes on writing there and the events tool reads both; with it, everything stays in the one
// folder.
TEST(DataPlaces, TheGameAndTheEventsToolAgreeOnThePlaces) {
  testsupport::TempDir dir;
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + dir.path() + "/d", "XDG_STATE_HOME=" + dir.path() + "/s",
                                        "XDG_CACHE_HOME=" + dir.path() + "/c", "HOME=" + dir.path()};
  std::filesystem::create_directories(dir.path() + "/d/tilestack");
  std::ofstream(dir.path() + "/d/tilestack/events.jsonl")
      << "{\"t\":1,\"time\":\"2026-01-01T00:00:00.000Z\",\"service\":\"analytics\",\"type\":\"event\","
         "\"name\":\"cFromTheOlderInstall\"}\n";
  auto r = testsupport::RunProgram({TILESTACK_BINARY, "--headless", "--frames", "5"}, env);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/s/tilestack/events.jsonl"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/d/tilestack/events.jsonl"));
  r = testsupport::RunProgram({TILESTACK_BINARY, "events"}, env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("cFromTheOlderInstall"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("call            SetUserId"), std::string::npos) << r.output;
  r = testsupport::RunProgram({TILESTACK_BINARY, "--headless", "--frames", "5", "--data-dir", dir.path() + "/one"}, env);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/one/events.jsonl"));
}

}  // namespace
}  // namespace tilestack
