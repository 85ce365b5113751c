// `tilestack solve` on level deals and on saved games, the solver bot, and the difficulty report.
#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/ShapeTool.h"
#include "app/tools/SolveTool.h"
#include "tests/app/support/Process.h"

namespace tilestack {
namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun Solve(const std::vector<std::string>& args, const std::string& dataDir = "/nonexistent") {
  std::ostringstream out, err;
  const int status = SolveTool::Run(args, dataDir, out, err);
  return {status, out.str(), err.str()};
}

TEST(SolveTool, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--level", "3"},          {"--deal-seed", "3"},          {"--level", "-1", "--deal-seed", "1"},
      {"--level", "x", "--deal-seed", "1"}, {"--budget-ms", "0"}, {"--nodes"}, {"--bogus", "1"},
  };
  for (const auto& args : cases) {
    const ToolRun r = Solve(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("(see tilestack solve --help)\n"), std::string::npos) << args[0];
  }
}

TEST(SolveTool, LevelDealsAnswerWithTheirExitStatus) {
  // Level 73 with deal seed 3 cannot be won; with seed 0 it can, in one tap per tile.
  const ToolRun lost = Solve({"--level", "73", "--deal-seed", "3", "--json"});
  EXPECT_EQ(lost.status, SolveTool::UNWINNABLE);
  const auto lostJson = nlohmann::json::parse(lost.out);
  EXPECT_EQ(lostJson["answer"], "unwinnable");
  EXPECT_TRUE(lostJson["taps"].empty());

  const ToolRun won = Solve({"--level", "73", "--deal-seed", "0", "--json"});
  ASSERT_EQ(won.status, SolveTool::WINNABLE) << won.out << won.err;
  const auto wonJson = nlohmann::json::parse(won.out);
  EXPECT_EQ(wonJson["taps"].size(), wonJson["tiles"].get<size_t>());
  EXPECT_GT(wonJson["nodes"].get<uint64_t>(), 0u);

  EXPECT_EQ(Solve({"--level", "73", "--deal-seed", "3", "--nodes", "10"}).status, SolveTool::UNKNOWN);
  const ToolRun text = Solve({"--level", "73", "--deal-seed", "0"});
  EXPECT_NE(text.out.find("winnable in 33 taps"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("states searched in"), std::string::npos) << text.out;
}

// A saved game through the program: written with `tilestack save`, solved with `tilestack solve`.
TEST(SolveTool, SavedGamesThroughTheProgram) {
  testsupport::TempDir dir;
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {TILESTACK_BINARY, "--data-dir", dir.path()});
    return testsupport::RunProgram(args);
  };
  EXPECT_EQ(run({"solve"}).status, 1);  // nothing saved yet

  // Three stacks of two: a 1 on top of each, under them a 2, a 3 and a 4, whose pairs are in the hand.
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  for (int i = 0; i < 18; ++i) nodes.push_back({{"HasTile", false}, {"TileIconId", 0}});
  const auto put = [&](int x, int z, int icon) { nodes[static_cast<size_t>(x + 6 * z)] = {{"HasTile", true}, {"TileIconId", icon}}; };
  for (int s = 0; s < 3; ++s) {
    put(2 * s, 2, 1);
    put(2 * s, 0, 2 + s);
  }
  const nlohmann::ordered_json board = {{"width", 6}, {"height", 1}, {"depth", 3}, {"nodes", nodes}};
  ASSERT_EQ(run({"save", "set", "KM_BoardTrie", board.dump(), "--type", "json"}).status, 0);
  EXPECT_EQ(run({"solve"}).status, SolveTool::WINNABLE);  // no hand saved: an empty hand

  nlohmann::ordered_json hand = nlohmann::ordered_json::array();
  for (int icon : {2, 2, 3, 3, 4, 4}) hand.push_back({{"tileIconId", icon}, {"sortingOrder", 0}});
  ASSERT_EQ(run({"save", "set", "KM_HandData", hand.dump(), "--type", "json"}).status, 0);
  const auto full = run({"solve", "--json"});
  EXPECT_EQ(full.status, SolveTool::UNWINNABLE) << full.output;  // every free tile is the seventh

  // A hand that does not fit the board is solved as the game rebuilds it (no tiles missing here).
  ASSERT_EQ(run({"save", "set", "KM_HandData", R"([{"tileIconId":9,"sortingOrder":0}])", "--type", "json"}).status, 0);
  const auto rebuilt = run({"solve"});
  EXPECT_EQ(rebuilt.status, SolveTool::UNWINNABLE) << rebuilt.output;
  EXPECT_NE(rebuilt.output.find("does not fit"), std::string::npos) << rebuilt.output;
}

TEST(SolveTool, TheSolverBotWinsEveryWinnableDealThroughTheInputPath) {
  const auto r = testsupport::RunProgram({TILESTACK_BINARY, "autoplay", "--levels", "40", "--strategy", "solver"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("(0 of them lost)"), std::string::npos) << r.output;
}

TEST(SolveTool, DifficultyReportHasOneRowPerBandAndATotal) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  const int status = RunShapeTool({"--levels", "70-120", "--stats", "--deals", "4", "--jobs", "2"});
  std::cout.rdbuf(old);
  ASSERT_EQ(status, 0);
  const std::string text = out.str();
  for (const char* row : {"\n  70-99 ", "\n 100-120", "\n  70-120"}) EXPECT_NE(text.find(row), std::string::npos) << row;
  // 30 levels x 4 deals in the first band.
  EXPECT_NE(text.find("  70-99        120 "), std::string::npos) << text.substr(text.find("deals:"));
  std::ostringstream err;
  old = std::cerr.rdbuf(err.rdbuf());
  EXPECT_EQ(RunShapeTool({"--levels", "1-2", "--deals", "4"}), 2);
  std::cerr.rdbuf(old);
}

}  // namespace
}  // namespace tilestack
