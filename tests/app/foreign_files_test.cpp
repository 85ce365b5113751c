// What someone else leaves at the game's file names: a named pipe must not hang the start or the
// quit, a link must not be written through, and what the game creates is the player's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::string kBin = TILESTACK_BINARY;
const std::string kUntouched = "someone else's file\n";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A remote-configuration document the game fetches at start, so it writes its cache.
std::string Document(const TempDir& dir) {
  const std::string doc = dir.path() + "/remote.json";
  Write(doc, R"({"a":"1"})");
  return doc;
}

}  // namespace

TEST(ForeignFiles, ANamedPipeAtAFileTheGameReadsOrWritesIsGivenUpOnAtOnce) {
  struct Case {
    const char* name;    // the pipe's place in the data directory, or "" for the --remote-config source
    bool fetch;          // a remote document is fetched (the cache is read and written)
  };
  const Case cases[] = {
      {"remote-config-cache.json", true}, {"advertising-id", false}, {"events.jsonl", false},
      {"save.lock", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.name ? c.name : "--remote-config PIPE");
    TempDir dir;
    const std::string data = dir.path() + "/d";
    std::filesystem::create_directories(data);
    const std::string pipe = *c.name ? data + "/" + c.name : dir.path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> argv = {kBin, "--headless", "--frames", "20", "--data-dir", data};
    if (!*c.name) argv.insert(argv.end(), {"--remote-config", pipe});
    if (c.fetch) argv.insert(argv.end(), {"--remote-config", Document(dir)});
    const auto started = std::chrono::steady_clock::now();
    const auto r = RunProgram(testsupport::GameArgv(argv), {}, 20);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_NE(r.status, -1) << "hung: " << r.output.substr(0, 2000);
    EXPECT_LT(seconds, 15.0);
    EXPECT_NE(r.output.find(pipe), std::string::npos) << "no line says what was given up on\n" << r.output;
  }
}

TEST(ForeignFiles, ALinkAtAFileTheGameWritesIsNotFollowed) {
  const char* const names[] = {"events.jsonl", "save.lock", "advertising-id", "remote-config-cache.json.tmp",
                               "remote-config-cache.json"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string data = dir.path() + "/d";
    std::filesystem::create_directories(data);
    const std::string outside = dir.path() + "/outside";
    Write(outside, kUntouched);
    std::filesystem::create_symlink(outside, data + "/" + name);
    const auto r = RunProgram(
        testsupport::GameArgv({kBin, "--headless", "--frames", "20", "--data-dir", data, "--remote-config",
                               Document(dir)}),
        {}, 30);
    EXPECT_NE(r.status, -1) << r.output.substr(0, 2000);
    EXPECT_EQ(Read(outside), kUntouched) << r.output.substr(0, 3000);
  }
}

TEST(ForeignFiles, WhatTheGameCreatesIsPrivateWhateverTheUmaskAndAnExistingDirectoryKeepsItsMode) {
  TempDir dir;
  const std::string existing = dir.path() + "/home";
  std::filesystem::create_directories(existing);
  chmod(existing.c_str(), 0755);
  const std::string data = existing + "/made/d";
  const mode_t old = umask(0);  // the loosest: nothing taken away from what the game asks for
  const auto r = RunProgram(
      testsupport::GameArgv({kBin, "--headless", "--frames", "20", "--data-dir", data, "--remote-config",
                             Document(dir)}),
      {}, 30);
  umask(old);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ModeOf(existing), 0755u);
  EXPECT_EQ(ModeOf(existing + "/made"), 0700u);
  EXPECT_EQ(ModeOf(data), 0700u);
  for (const char* name : {"save.sqlite3", "advertising-id", "events.jsonl", "save.lock", "remote-config-cache.json"}) {
    EXPECT_EQ(ModeOf(data + "/" + name), 0600u) << name;
  }
  // A file an older version left readable by others is made private as the game writes it again.
  chmod((data + "/events.jsonl").c_str(), 0644);
  chmod((data + "/save.sqlite3").c_str(), 0644);
  ASSERT_EQ(RunProgram(testsupport::GameArgv({kBin, "--headless", "--frames", "5", "--data-dir", data}), {}, 30).status, 0);
  EXPECT_EQ(ModeOf(data + "/events.jsonl"), 0600u);
  EXPECT_EQ(ModeOf(data + "/save.sqlite3"), 0600u);
}
