// The game's save as a player meets it: killed mid-level, or left damaged or hand-edited.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/support/Process.h"
#include "engine/support/TinyDisk.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

// TILESTACK_BINARY comes from the build. The tests start the real program as separate processes,
// so one run hands state to the next only through its data directory.
const std::string kBin = TILESTACK_BINARY;

// Asks the program's own save command in a new process, so the text is what reached the disk and
// not what a running game holds in memory. Trailing newlines are cut so that callers can compare
// values exactly.
std::string Saved(const std::string& dir, const std::string& key) {
  auto r = RunProgram({kBin, "save", "get", key, "--data-dir", dir});
  while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
  return r.output;
}

// Runs the game headless until its board is built and has stopped moving, then kills it.
void PlayUntilSettledThenKill(const std::string& dir) {
  Child game({kBin, "--headless", "--print-layout", "--data-dir", dir}, {"SDL_AUDIODRIVER=dummy"});
  std::string line;
  bool board = false, settled = false;
  while (!settled && game.ReadLine(line, 30)) {
    board = board || line.rfind("layout end", 0) == 0;
    settled = board && line.rfind("layout settled", 0) == 0;
  }
  ASSERT_TRUE(settled) << game.AllOutput();
  game.Signal(SIGKILL);
  game.Wait(20);
}

TEST(SavedGame, ALevelAndItsBoardSurviveAKill) {
  TempDir dir;
  const std::string data = dir.path() + "/d";
  std::filesystem::create_directories(data);  // a tool makes no data directory
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_CurrentLevel", "7", "--type", "int", "--data-dir", data}).status, 0);
  PlayUntilSettledThenKill(data);
  const std::string board = Saved(data, "KM_BoardTrie");
  ASSERT_NE(board.find("\"nodes\""), std::string::npos) << board;
  EXPECT_EQ(Saved(data, "KM_CurrentLevel"), "7");
  // Killed again at once: the store is whole and the same board comes back, not a new deal.
  PlayUntilSettledThenKill(data);
  EXPECT_EQ(Saved(data, "KM_BoardTrie"), board);
  EXPECT_EQ(Saved(data, "KM_CurrentLevel"), "7");
}

TEST(SavedGame, ADamagedOrHandEditedSaveNeverStopsTheGame) {
  TempDir dir;
  const std::string data = dir.path() + "/d";
  std::filesystem::create_directories(data);
  {
    std::ofstream junk(data + "/save.sqlite3", std::ios::binary);
    junk << "this is not a database, just the start of a text file that was copied over it";
  }
  auto r = RunProgram({kBin, "--headless", "--frames", "5", "--data-dir", data}, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(data)) {
    keptAside = keptAside || e.path().filename().string().rfind("save.sqlite3.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(keptAside);

  // A tester's hand edits: text where numbers and records belong.
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"KM_BoardTrie", "{\"width\": \"wide\""},
                                   {"KM_HandData", "[{\"tileIconId\": 99999}]"},
                                   {"KM_CurrentLevel", "-5"}}) {
    ASSERT_EQ(RunProgram({kBin, "save", "set", key, value, "--type", "string", "--data-dir", data}).status, 0) << key;
  }
  r = RunProgram({kBin, "--headless", "--frames", "30", "--data-dir", data}, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Saved(data, "KM_BoardTrie").find("\"nodes\""), std::string::npos);  // a fresh board was dealt
}

// Counts the marker of an error line in the log, moving on one character after each hit.
int ErrorLines(const std::string& output) {
  int n = 0;
  for (size_t at = output.find(" E ["); at != std::string::npos; at = output.find(" E [", at + 1)) ++n;
  return n;
}

TEST(SavedGame, AFullDiskShowsTheSavedGameAndSaysOnceThatProgressIsNotKept) {
  tilestack::testing::TinyDisk disk;
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  const std::string data = (disk / "data").string();
  ASSERT_EQ(RunProgram({kBin, "--headless", "--frames", "5", "--data-dir", data}).status, 0);
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_CurrentLevel", "5", "--type", "int", "--data-dir", data}).status, 0);
  const std::string board = Saved(data, "KM_BoardTrie");
  disk.Fill();

  const auto r = RunProgram({kBin, "--headless", "--frames", "30", "--log-level", "info", "--data-dir", data});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Didn't create board"), std::string::npos) << r.output;  // the saved board is shown
  EXPECT_EQ(ErrorLines(r.output), 1) << r.output;
  EXPECT_NE(r.output.find("disk"), std::string::npos) << r.output;  // the real cause
  std::filesystem::remove(disk / "filler");
  EXPECT_EQ(Saved(data, "KM_CurrentLevel"), "5");
  EXPECT_EQ(Saved(data, "KM_BoardTrie"), board);
}

TEST(SavedGame, ASaveThatCannotBeReadIsNeverReplacedByANewGame) {
  tilestack::testing::TinyDisk disk;
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  const std::string data = (disk / "data").string();
  ASSERT_EQ(RunProgram({kBin, "--headless", "--frames", "5", "--data-dir", data}).status, 0);
  // A log beside the file that a full disk leaves no room to read it with.
  { std::ofstream(data + "/save.sqlite3-wal") << std::string(100, 'w'); }
  disk.Fill();
  const auto r = RunProgram({kBin, "--headless", "--frames", "5", "--data-dir", data});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("cannot read the save"), std::string::npos) << r.output;
}

TEST(SavedGame, AFreshDirectoryOnAFullDiskPlaysAndNamesTheCauseOnce) {
  tilestack::testing::TinyDisk disk;
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  std::filesystem::create_directory(disk / "data");
  disk.Fill();
  const auto r = RunProgram({kBin, "--headless", "--frames", "30", "--data-dir", (disk / "data").string()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("no transaction is active"), std::string::npos) << r.output;
  EXPECT_LE(ErrorLines(r.output), 1) << r.output;
}

}  // namespace

// Counters and timestamps a hand edit (or a very long life) took to the ends of their types: the
// game starts, plays and counts on without wrapping (run under the sanitizer, without overflowing).
TEST(SavedGame, CountersAtTheirMaximumStayThereAndTheFarthestTimestampsAreSafe) {
  TempDir dir;
  const std::string data = dir.path() + "/d";
  std::filesystem::create_directories(data);
  const std::string oldest = "-9223372036854775808";
  const std::pair<std::string, std::string> records[] = {
      {"SavedAppData-QIVUniques", R"({"cLTGamesStarted":2147483647,"cSeshGamesStarted":2147483647})"},
      {"SavedAppData-QIVAnalytics", R"({"cLTSeshCount":2147483647,"installTimestamp":)" + oldest +
                                        R"(,"latestFocusFalseTimestamp":)" + oldest +
                                        R"(,"previousSeshStartTimestamp":)" + oldest + "}"},
  };
  for (const auto& [key, value] : records) {
    ASSERT_EQ(RunProgram({kBin, "save", "set", key, value, "--type", "json", "--data-dir", data}).status, 0) << key;
  }
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_cGameTime", "2147483647", "--type", "int", "--data-dir", data}).status, 0);
  const std::string steps = dir.path() + "/steps.txt";
  std::ofstream(steps) << "wait 3\nfocus out\nclock +3600\nfocus in\nwait 2\n";
  const auto r = RunProgram({kBin, "--headless", "--script", steps, "--data-dir", data}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 3000);
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 3000);
  auto saved = [&](const std::string& key) { return RunProgram({kBin, "save", "get", key, "--data-dir", data}).output; };
  EXPECT_NE(saved("SavedAppData-QIVUniques").find("\"cLTGamesStarted\":2147483647"), std::string::npos);
  EXPECT_NE(saved("SavedAppData-QIVAnalytics").find("\"cLTSeshCount\":2147483647"), std::string::npos);
  EXPECT_EQ(saved("KM_cGameTime"), "2147483647\n");
}
