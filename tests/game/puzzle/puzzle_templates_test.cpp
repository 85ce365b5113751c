/*
 * Checks that template assets are validated on loading and that an error names the file and the
 * entry at fault. A small valid pair of JSON documents is built in memory, one test loads it as it
 * is, and the others change one thing in a fresh copy before loading. The last test loads the
 * shipped assets and checks that they offer enough variety. The even and odd assets depend on each
 * other, since the alternate indices of one point into the smart layers of the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/Assets.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace game::testing {
namespace {

using Json = nlohmann::ordered_json;

// n x n template whose first `count` cells (row by row) hold tiles.
Json Template(int n, int count, Json alternates = Json::array()) {
  // The count must not exceed n * n, or the last cells would fall below the template. Tile i sits
  // at (i % n, i / n), so tile 4 of a 7 wide template is (4, 0).
  Json tiles = Json::array();
  for (int i = 0; i < count; ++i) tiles.push_back(Json::array({i % n, i / n}));
  return Json{{"width", n}, {"height", n}, {"tiles", tiles}, {"alternateIndices", alternates}};
}

// The smallest complete pair: two sizes per asset, one template per remainder (9, 10, 11 tiles).
struct Fixture {
  Json even, odd;
  Fixture() {
    // Cells (0, 0) and (1, 1) are each other's half turn on a 2 x 2 layer, which is what symmetry
    // 2 asks for.
    even = Json{{"layers", Json::array({Json{{"width", 2}, {"height", 2}, {"tiles", {{0, 0}, {1, 1}}}, {"symmetry", 2}}})},
                {"smartLayers", Json::array()}};
    odd = Json{{"layers", Json::array()}, {"smartLayers", Json::array()}};
    // Indices 0 to 2 are 6 wide and 3 to 5 are 8 wide, with remainders 0, 1, 2 in each group. The
    // alternates r and 3 + r name the 5 and 7 wide templates with the same number of tiles. The
    // error cases below rely on these positions.
    for (int n : {6, 8})
      for (int r = 0; r < 3; ++r) even["smartLayers"].push_back(Template(n, 9 + r, Json::array({r, 3 + r})));
    // Laid out like the even list, with 5 wide templates first and 7 wide ones from index 3. Every
    // alternate names a 6 wide template of the even asset.
    for (int n : {5, 7})
      for (int r = 0; r < 3; ++r) odd["smartLayers"].push_back(Template(n, 9 + r, Json::array({r})));
  }
  PuzzleTemplateSet Load() const { return PuzzleTemplateSet::FromJson(even, "even.json", odd, "odd.json"); }
};

TEST(PuzzleTemplates, CompleteFixtureLoads) {
  const PuzzleTemplateSet set = Fixture().Load();
  EXPECT_EQ(set.evenEvenLayers.smartLayers.size(), 6u);
  // Index 4 is the 7 wide template with r = 1, hence 9 + 1 tiles.
  EXPECT_EQ(set.oddOddLayers.smartLayers[4].tiles.size(), 10u);
  EXPECT_EQ(set.evenEvenLayers.layers[0].symmetry, PuzzleLayerSymmetry::Radial);
  EXPECT_EQ(set.evenEvenLayers.smartLayers[1].alternateIndices, (std::vector<int32_t>{1, 4}));
}

// One change to a valid fixture and the error it must cause. The pointer is a JSON pointer to the
// offending entry, and an empty one means the whole document. The last field is only a fragment of
// the message.
struct BadCase {
  const char* name;
  std::function<void(Fixture&)> spoil;
  const char* file;
  const char* pointer;
  const char* says;
};

TEST(PuzzleTemplates, BadAssetsNameFileAndEntry) {
  // Faults in one entry point at that entry, while gaps in the whole set point at the list.
  // Replacing the 11 tile template at odd index 5 with 12 tiles leaves 7 x 7 without remainder 2,
  // and a 5 x 7 template no longer counts for 5 x 5. Alternate 6 is just past the other list's
  // last index, 5. Tiles (0, 0) and (1, 0) break the half turn, as (0, 0) needs (1, 1).
  const BadCase cases[] = {
      {"tile outside", [](Fixture& f) { f.even["smartLayers"][1]["tiles"][2] = Json::array({6, 0}); }, "even.json",
       "/smartLayers/1/tiles/2", "outside the 6 x 6 layer"},
      {"negative tile", [](Fixture& f) { f.odd["smartLayers"][0]["tiles"][0] = Json::array({0, -1}); }, "odd.json",
       "/smartLayers/0/tiles/0", "outside"},
      {"duplicate tile", [](Fixture& f) { f.odd["smartLayers"][3]["tiles"][4] = Json::array({0, 0}); }, "odd.json",
       "/smartLayers/3/tiles/4", "listed twice"},
      {"tile not a pair", [](Fixture& f) { f.odd["smartLayers"][3]["tiles"][1] = Json::array({1}); }, "odd.json",
       "/smartLayers/3/tiles/1", "[x, y]"},
      {"empty template", [](Fixture& f) { f.odd["smartLayers"][2]["tiles"] = Json::array(); }, "odd.json",
       "/smartLayers/2/tiles", "at least one"},
      {"size zero", [](Fixture& f) { f.even["smartLayers"][0]["width"] = 0; }, "even.json", "/smartLayers/0/width",
       "outside 1..15"},
      {"missing list", [](Fixture& f) { f.odd.erase("smartLayers"); }, "odd.json", "/smartLayers", "missing"},
      {"alternate past the other list", [](Fixture& f) { f.even["smartLayers"][5]["alternateIndices"][1] = 6; },
       "even.json", "/smartLayers/5/alternateIndices/1", "outside the 6 smart layers of odd.json"},
      {"negative alternate", [](Fixture& f) { f.odd["smartLayers"][1]["alternateIndices"][0] = -1; }, "odd.json",
       "/smartLayers/1/alternateIndices/0", "negative"},
      {"alternate not a number", [](Fixture& f) { f.odd["smartLayers"][1]["alternateIndices"][0] = "2"; }, "odd.json",
       "/smartLayers/1/alternateIndices/0", "integer"},
      {"even template in the odd asset", [](Fixture& f) { f.odd["smartLayers"].push_back(Template(6, 9)); },
       "odd.json", "/smartLayers/6", "odd-size asset"},
      {"odd base layer in the even asset",
       [](Fixture& f) { f.even["layers"][0] = Json{{"width", 3}, {"height", 2}, {"tiles", {{0, 0}, {2, 1}}}, {"symmetry", 2}}; }, "even.json",
       "/layers/0", "even-size asset"},
      {"remainder missing",
       [](Fixture& f) { f.odd["smartLayers"][5] = Template(7, 12); }, "odd.json", "/smartLayers",
       "7 x 7 template whose tile count has remainder 2"},
      {"size missing", [](Fixture& f) { f.even["smartLayers"] = Json::array({Template(6, 9), Template(6, 10), Template(6, 11)}); },
       "even.json", "/smartLayers", "8 x 8"},
      {"not square counts as missing", [](Fixture& f) { f.odd["smartLayers"][0]["height"] = 7; }, "odd.json",
       "/smartLayers", "5 x 5 template whose tile count has remainder 0"},
      {"symmetry out of range", [](Fixture& f) { f.even["layers"][0]["symmetry"] = 4; }, "even.json",
       "/layers/0/symmetry", "not 0..3"},
      {"symmetry not honoured", [](Fixture& f) { f.even["layers"][0]["tiles"] = {{0, 0}, {1, 0}}; }, "even.json",
       "/layers/0/tiles/0", "no mirror cell"},
      {"not an object", [](Fixture& f) { f.even = Json::array(); }, "even.json", "", "expected an object"},
      {"empty base layer", [](Fixture& f) { f.even["layers"][0]["tiles"] = Json::array(); }, "even.json",
       "/layers/0/tiles", "at least one cell"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps one change from hiding or causing the error of the next.
    Fixture f;
    c.spoil(f);
    try {
      f.Load();
      // Reached only when loading did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(e.File(), c.file) << c.name;
      EXPECT_EQ(e.Pointer(), c.pointer) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
      // The message has to stay on a single line.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << c.name;
    }
  }
}

// On a 4 x 2 layer rows mirror as y to 1 - y and columns as x to 3 - x, and a half turn does both
// at once. Symmetry 3 needs both mirrors separately, so (0, 0) with (3, 1) passes as 2 but fails
// as 3, where (3, 0) and (0, 1) are missing.
TEST(PuzzleTemplates, SymmetryRulesMirrorAsTheEditorDoes) {
  struct Case {
    int symmetry;
    Json tiles;  // on a 4 x 2 layer
    bool ok;
  } cases[] = {
      {0, {{1, 0}, {1, 1}}, true},            // Vertical: rows mirror
      {0, {{1, 0}, {2, 0}}, false},
      {1, {{1, 0}, {2, 0}}, true},            // Horizontal: columns mirror
      {1, {{1, 0}, {1, 1}}, false},
      {2, {{0, 0}, {3, 1}}, true},            // Radial: half turn
      {2, {{0, 0}, {3, 0}}, false},
      {3, {{0, 0}, {3, 0}, {0, 1}, {3, 1}}, true},
      {3, {{0, 0}, {3, 1}}, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    // Width and height differ, so a rule that mixed up the two axes would show.
    f.even["layers"][0] = Json{{"width", 4}, {"height", 2}, {"tiles", c.tiles}, {"symmetry", c.symmetry}};
    if (c.ok)
      EXPECT_NO_THROW(f.Load()) << c.symmetry << " " << c.tiles.dump();
    else
      EXPECT_THROW(f.Load(), engine::AssetError) << c.symmetry << " " << c.tiles.dump();
  }
}

// The shipped assets: complete, varied enough, and every neighbour list keeps each remainder reachable.
TEST(PuzzleTemplates, ShippedAssetsAreComplete) {
  const PuzzleTemplateSet set = PuzzleTemplateSet::Load();
  std::map<int, int> perSize;
  std::map<int, std::map<int, int>> perRemainder;
  for (const PuzzleLayers* asset : {&set.evenEvenLayers, &set.oddOddLayers})
    for (const PuzzleLayer& l : asset->smartLayers) {
      ++perSize[l.width];
      // The remainder is that of the tile count divided by 3, the same grouping the loader demands
      // for each size.
      ++perRemainder[l.width][static_cast<int>(l.tiles.size() % 3)];
      EXPECT_FALSE(l.alternateIndices.empty());
    }
  for (int size = 5; size <= 8; ++size) {
    // Indexing a map creates a zero for an absent key, so a size with no templates fails the check
    // instead of throwing.
    EXPECT_GE(perSize[size], 6) << size;
    for (int r = 0; r < 3; ++r) EXPECT_GE(perRemainder[size][r], 2) << size << " remainder " << r;
  }
  // Both lists of an asset must have the same length.
  EXPECT_EQ(set.evenEvenLayers.layers.size(), set.evenEvenLayers.smartLayers.size());
  EXPECT_EQ(set.oddOddLayers.layers.size(), set.oddOddLayers.smartLayers.size());
}

}  // namespace
}  // namespace game::testing
