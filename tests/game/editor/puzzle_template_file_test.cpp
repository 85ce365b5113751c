#include "game/editor/PuzzleTemplateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Assets.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "engine/support/ScratchDir.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using S = PuzzleLayerSymmetry;
using tilestack::testing::ScratchDir;

const fs::path kShipped = fs::path(TILESTACK_ASSET_DIR) / "puzzles";

// Counts the entries directly inside the folder, so a leftover temporary file would show up as one
// too many.
size_t FilesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(PuzzleTemplateFile, WritesTheShippedAssetsByteForByte) {
  for (const char* name : {"even_even_layers.json", "odd_odd_layers.json"}) {
    const std::string text = ScratchDir::Read(kShipped / name);
    // The ordered JSON type keeps members in the order they were read; with a sorting type the
    // text could not come back byte for byte.
    EXPECT_EQ(PuzzleTemplateFile::Format(Json::parse(text)), text) << name;
  }
  // The width's parity comes first in the name: 5 by 6 is odd_even and 6 by 5 is even_odd.
  EXPECT_EQ(PuzzleTemplateFile::FileNameFor(5, 5), "odd_odd_layers.json");
  EXPECT_EQ(PuzzleTemplateFile::FileNameFor(5, 6), "odd_even_layers.json");
  EXPECT_EQ(PuzzleTemplateFile::FileNameFor(6, 5), "even_odd_layers.json");
  EXPECT_EQ(PuzzleTemplateFile::FileNameFor(8, 14), "even_even_layers.json");
}

// A save appends one line to each list and keeps everything else, and the game and the builder
// read the result: the new square template is one the builder can pick.
TEST(PuzzleTemplateFile, AppendsToTheAssetTheGameReadsKeepingEverythingElse) {
  ScratchDir dir;
  fs::create_directory(dir / "puzzles");
  for (const char* name : {"even_even_layers.json", "odd_odd_layers.json"})
    fs::copy_file(kShipped / name, dir / "puzzles" / name);
  const fs::path file = dir / "puzzles" / "odd_odd_layers.json";
  Json before = Json::parse(ScratchDir::Read(file));
  before["designer"] = "kept";  // a member the game does not know
  // Written through Format, so the later comparison with the saved file starts from a known state
  // that includes the extra member.
  ScratchDir::Write(file, PuzzleTemplateFile::Format(before));

  const PuzzleBaseLayer layer{5, 5, {{0, 0}, {0, 4}, {2, 2}, {4, 0}, {4, 4}}, S::Dual};
  PuzzleTemplateFile::Saved saved;
  std::string error;
  ASSERT_TRUE(PuzzleTemplateFile::Append((dir / "puzzles").string(), layer, saved, error)) << error;
  EXPECT_EQ(saved.path, file.string());
  EXPECT_EQ(saved.tiles, 5);
  // The total counts the new layer, while smartIndex is a zero-based position, so it equals the
  // old length of the smart list.
  EXPECT_EQ(saved.total, static_cast<int32_t>(before["layers"].size()) + 1);
  EXPECT_EQ(saved.smartIndex, static_cast<int32_t>(before["smartLayers"].size()));

  const std::string text = ScratchDir::Read(file);
  // The leading line break and the closing bracket after it pin the new entry to a line of its own
  // at the end of the list.
  EXPECT_NE(text.find("\n    {\"width\": 5, \"height\": 5, \"tiles\": [[0,0],[0,4],[2,2],[4,0],[4,4]], \"symmetry\": 3}\n  ],"),
            std::string::npos)
      << text;
  // The smart entry holds the same cells but has alternateIndices in place of the symmetry.
  EXPECT_NE(text.find("\n    {\"width\": 5, \"height\": 5, \"tiles\": [[0,0],[0,4],[2,2],[4,0],[4,4]], "
                      "\"alternateIndices\": []}\n  ],"),
            std::string::npos);
  // With the last entry of both lists taken off, what remains must equal the asset before the
  // save, the unknown member included.
  Json after = Json::parse(text);
  after["layers"].erase(after["layers"].size() - 1);
  after["smartLayers"].erase(after["smartLayers"].size() - 1);
  EXPECT_EQ(after, before);
  EXPECT_EQ(FilesIn(dir / "puzzles"), 2u);  // no temporary file left behind

  // The root is the folder above "puzzles". It is set back right after the load so that later
  // tests in this process read the shipped assets again.
  engine::Assets::SetRoot(dir.Path().string());
  const PuzzleTemplateSet set = PuzzleTemplateSet::Load();
  engine::Assets::SetRoot(TILESTACK_ASSET_DIR);
  EXPECT_EQ(set.oddOddLayers.layers.back(), layer);
  EXPECT_EQ(set.oddOddLayers.smartLayers.back().tiles, layer.tiles);
  EXPECT_TRUE(set.oddOddLayers.smartLayers.back().alternateIndices.empty());
}

TEST(PuzzleTemplateFile, AMissingFileIsCreatedAndMixedSizesStayBaseLayersOnly) {
  ScratchDir dir;
  const std::string target = (dir / "new").string();  // the folder itself is made too
  PuzzleTemplateFile::Saved saved;
  std::string error;
  const PuzzleBaseLayer tall{5, 4, {{0, 1}, {0, 2}}, S::Vertical};
  ASSERT_TRUE(PuzzleTemplateFile::Append(target, tall, saved, error)) << error;
  // The same layer is appended twice on purpose: duplicates are kept, so the total is 2.
  ASSERT_TRUE(PuzzleTemplateFile::Append(target, tall, saved, error)) << error;
  EXPECT_EQ(saved.total, 2);
  // -1 says that no smart entry was written, here because 5 by 4 is not square.
  EXPECT_EQ(saved.smartIndex, -1);
  EXPECT_EQ(ScratchDir::Read(dir / "new" / "odd_even_layers.json"),
            "{\n  \"layers\": [\n"
            "    {\"width\": 5, \"height\": 4, \"tiles\": [[0,1],[0,2]], \"symmetry\": 0},\n"
            "    {\"width\": 5, \"height\": 4, \"tiles\": [[0,1],[0,2]], \"symmetry\": 0}\n"
            "  ],\n  \"smartLayers\": []\n}\n");
  // A layer the builder would never stack (not square) is not offered to it.
  ASSERT_TRUE(PuzzleTemplateFile::Append(target, {5, 7, {{2, 3}}, S::Dual}, saved, error)) << error;
  EXPECT_EQ(saved.smartIndex, -1);
}

TEST(PuzzleTemplateFile, RefusedSavesLeaveTheFileAsItWas) {
  // 40 nested arrays are well-formed JSON, so this case is refused for its depth and not for its
  // syntax.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const struct {
    const char* what;
    std::string existing;  // empty: no file
    PuzzleBaseLayer layer;
    const char* says;
  } cases[] = {
      {"nothing drawn", "", {5, 5, {}, S::Dual}, "nothing drawn"},
      {"not JSON", "{\"layers\": [", {5, 5, {{2, 2}}, S::Dual}, "not readable as JSON"},
      {"nested too deeply", "{\"layers\": [], \"smartLayers\": [], \"x\": " + deep + "}", {5, 5, {{2, 2}}, S::Dual},
       "nested too deeply"},
      {"not a template asset", "[1]", {5, 5, {{2, 2}}, S::Dual}, "not a template asset"},
      {"no smart layers", "{\"layers\": []}", {5, 5, {{2, 2}}, S::Dual}, "not a template asset"},
      {"a bad old entry", "{\"layers\": [{\"width\": 5, \"height\": 5, \"tiles\": [[9,9]], \"symmetry\": 3}], \"smartLayers\": []}",
       {5, 5, {{2, 2}}, S::Dual}, "/layers/0/tiles/0"},
  };
  // Each case gets a fresh folder, so the file count below sees only what this one save left
  // behind.
  for (const auto& c : cases) {
    ScratchDir dir;
    const fs::path file = dir / "odd_odd_layers.json";
    if (!c.existing.empty()) ScratchDir::Write(file, c.existing);
    PuzzleTemplateFile::Saved saved;
    std::string error;
    EXPECT_FALSE(PuzzleTemplateFile::Append(dir.Path().string(), c.layer, saved, error)) << c.what;
    // For the bad old entry the message must give the place inside the JSON: the cell (9, 9) lies
    // outside its 5 by 5 layer. An invalid entry already in the file thus blocks the save of a
    // valid new one.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("odd_odd_layers.json"), std::string::npos) << c.what << ": " << error;
    // The message has to stay on one line, even when it passes on a parser's complaint.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    // With nothing drawn and no file there before, the refusal must not create one.
    if (c.existing.empty()) {
      EXPECT_FALSE(fs::exists(file)) << c.what;
    } else {
      EXPECT_EQ(ScratchDir::Read(file), c.existing) << c.what;
      EXPECT_EQ(FilesIn(dir.Path()), 1u) << c.what;
    }
  }
}

}  // namespace
}  // namespace game::testing
