#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/ShapeTool.h"
#include "engine/Assets.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace tilestack {
namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun Shape(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  const int status = RunShapeTool(args);
  // The old buffers go back before the local streams are destroyed, or std::cout and std::cerr
  // would write into dead ones.
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {status, out.str(), err.str()};
}

class ShapeToolTest : public ::testing::Test {
 protected:
  void SetUp() override { root = engine::Assets::Root(); }
  void TearDown() override { engine::Assets::SetRoot(root); }
  std::string root;
};

TEST_F(ShapeToolTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--level"},
      {"--level", "x"},
      {"--level", "-1"},
      {"--level", "3x"},
      {"--levels", "5-2"},
      {"--levels", "5"},
      {"--levels", "0-99999999"},
      {"--level", "2147483647"},
      {"--levels", "2147483640-2147483647"},
      {"--variance", "-2147483648,5", "--level", "1"},
      {"--variance", "5,6", "--level", "1"},
      {"--level", "1", "--levels", "1-2"},
      {"--level", "1", "--stats"},
      {"--variance", "12", "--level", "1"},
      {"--bogus"},
  };
  for (const auto& args : cases) {
    const ToolRun r = Shape(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_NE(r.err.find("(see tilestack shape --help)\n"), std::string::npos) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
  }
}

TEST_F(ShapeToolTest, LevelPrintsLayersAndTheBuiltPuzzleReproducibly) {
  const ToolRun r = Shape({"--level", "12"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shape({"--level", "12"}).out, r.out);

  const game::PuzzleTemplateSet set = game::PuzzleTemplateSet::Load();
  const game::PuzzleData expected = game::PuzzleBuilder(set).BuildSquarePuzzleForLevel(12, 12, 3, -1);
  for (int z = 0; z < expected.maxDepth; ++z)
    EXPECT_NE(r.out.find("Layer " + std::to_string(z) + ":"), std::string::npos);
  const size_t at = r.out.find("PuzzleData:\n");
  ASSERT_NE(at, std::string::npos);
  // The marker with its newline is 12 characters, and what follows must be one JSON document. The
  // ordered type keeps the printed key order, which the last check needs.
  const auto json = nlohmann::ordered_json::parse(r.out.substr(at + 12));
  EXPECT_EQ(json.get<game::PuzzleData>(), expected);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"baseLayerWidth", "baseLayerHeight", "maxDepth", "iconVarianceCount",
                                            "tilePositions"}));
}

TEST_F(ShapeToolTest, StatsCoverTheRange) {
  const ToolRun r = Shape({"--levels", "0-299", "--stats", "--variance", "24,11"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Levels 0-299 (300 levels), icon variance 24,11"), std::string::npos);
  EXPECT_NE(r.out.find("not a multiple of three: 0"), std::string::npos);
  for (const char* section : {"base size", "depth", "tile count", "icon variance", "neighbour fallbacks", "template use"})
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
}

TEST_F(ShapeToolTest, TheLastLevelsEndAndShowTheirWrappedSeed) {
  const ToolRun one = Shape({"--level", "2147483646"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("Level 2147483646 (seed -2147483646)"), std::string::npos) << one.out.substr(0, 200);
  // Counting one past the end gives 2147483647, which still fits an int, so a loop over this range
  // can end.
  const ToolRun range = Shape({"--levels", "2147483640-2147483646", "--stats"});
  ASSERT_EQ(range.status, 0) << range.err;
  EXPECT_NE(range.out.find("Levels 2147483640-2147483646 (7 levels)"), std::string::npos) << range.out.substr(0, 200);
}

TEST_F(ShapeToolTest, BadAssetsFailWithOneLine) {
  const ToolRun r = Shape({"--level", "0", "--assets", std::string(TILESTACK_TEST_DATA) + "/no-such-dir"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("assets/puzzles/even_even_layers.json"), std::string::npos) << r.err;
  // The first newline must be the last character. Empty output would pass this line too, since
  // npos equals 0 - 1 as size_t, but the path check above rules that out.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
}

}  // namespace
}  // namespace tilestack
