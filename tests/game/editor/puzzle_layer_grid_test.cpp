/*
 * Checks a grid of cells on which pressing one cell also switches the cells its symmetry rule
 * pairs with it. Single presses are traced through each rule, then refused presses and changes of
 * settings, and last, random drawings go to the game's template reader. A drawing is built with
 * Press and read back with ActiveCells or Record, while Apply keeps it, clears it or refuses the
 * new settings.
 */
#include "game/editor/PuzzleLayerGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Random.h"
#include "game/puzzle/PuzzleLayers.h"

namespace game::testing {
namespace {

using Cells = std::vector<LayerTile>;
using S = PuzzleLayerSymmetry;

// Orders cells by x, then y. MirrorSet's result is sorted before it is compared, whereas
// ActiveCells is compared as it comes and so must already have this order.
Cells Sorted(Cells c) {
  std::sort(c.begin(), c.end(), [](LayerTile a, LayerTile b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return c;
}

TEST(PuzzleLayerGrid, APressSetsTheCellAndItsMirrors) {
  // Vertical mirrors y to height - 1 - y and Horizontal mirrors x to width - 1 - x: on 5 by 4, a
  // press at (1, 0) brings (1, 3) or (3, 0). Radial flips both at once and brings (3, 3).
  const struct {
    PuzzleEditorSettings settings;
    LayerTile press;
    Cells set;  // i outer, j inner
  } cases[] = {
      {{5, 4, S::Vertical}, {1, 0}, {{1, 0}, {1, 3}}},
      {{5, 4, S::Horizontal}, {1, 0}, {{1, 0}, {3, 0}}},
      {{5, 4, S::Radial}, {1, 0}, {{1, 0}, {3, 3}}},
      {{5, 4, S::Dual}, {1, 0}, {{1, 0}, {1, 3}, {3, 0}, {3, 3}}},
      {{5, 5, S::Dual}, {2, 2}, {{2, 2}}},          // the centre mirrors onto itself
      {{5, 5, S::Dual}, {2, 0}, {{2, 0}, {2, 4}}},  // the middle column onto itself
      {{6, 5, S::Radial}, {5, 2}, {{0, 2}, {5, 2}}},
      {{1, 1, S::Dual}, {0, 0}, {{0, 0}}},
      {{15, 15, S::Dual}, {0, 14}, {{0, 0}, {0, 14}, {14, 0}, {14, 14}}},
  };
  for (const auto& c : cases) {
    PuzzleLayerGrid grid(c.settings);
    grid.Press(c.press.x, c.press.y);
    EXPECT_EQ(grid.ActiveCells(), c.set) << c.settings.width << "x" << c.settings.height << " symmetry "
                                         << static_cast<int>(c.settings.symmetry);
    EXPECT_EQ(Sorted(PuzzleLayerGrid::MirrorSet(c.press, c.settings)), c.set);
    grid.Press(c.set.back().x, c.set.back().y);  // pressing a mirror clears them all again
    EXPECT_TRUE(grid.ActiveCells().empty());
  }
}

TEST(PuzzleLayerGrid, PressesOutsideTheLayerAndNewSettingsBehave) {
  PuzzleLayerGrid grid({4, 3, S::Horizontal});
  for (const LayerTile p : Cells{{4, 0}, {0, 3}, {-1, 0}, {14, 14}}) grid.Press(p.x, p.y);
  EXPECT_TRUE(grid.ActiveCells().empty());

  grid.Press(0, 2);
  grid.Press(1, 0);
  // (0, 2) brought (3, 2) and (1, 0) brought (2, 0); the record lists them by x.
  EXPECT_EQ(grid.Record(), (PuzzleBaseLayer{4, 3, {{0, 2}, {1, 0}, {2, 0}, {3, 2}}, S::Horizontal}));
  EXPECT_TRUE(grid.Apply({4, 3, S::Horizontal}));  // the same settings keep the drawing
  EXPECT_EQ(grid.ActiveCells().size(), 4u);
  // Width 16, height 0 and rule value 4 are each refused, and a refusal must leave the settings
  // and the drawing untouched.
  for (const PuzzleEditorSettings bad : {PuzzleEditorSettings{16, 3, S::Dual}, PuzzleEditorSettings{4, 0, S::Dual},
                                         PuzzleEditorSettings{4, 3, static_cast<S>(4)}}) {
    EXPECT_FALSE(grid.Apply(bad));
    EXPECT_EQ(grid.Settings(), (PuzzleEditorSettings{4, 3, S::Horizontal}));
    EXPECT_EQ(grid.ActiveCells().size(), 4u);
  }
  EXPECT_TRUE(grid.Apply({4, 3, S::Dual}));  // another rule: the drawing no longer fits it
  EXPECT_TRUE(grid.ActiveCells().empty());
  grid.Press(0, 0);
  EXPECT_TRUE(grid.Apply({5, 3, S::Dual}));
  EXPECT_TRUE(grid.ActiveCells().empty());
  // The constructor has no way to refuse, so invalid settings become the default ones.
  EXPECT_EQ(PuzzleLayerGrid(PuzzleEditorSettings{0, 9, S::Dual}).Settings(), PuzzleEditorSettings{});
}

// Whatever a designer presses, the recorded layer honours its rule: the game's own template
// reader, which checks every cell's mirrors, accepts it.
TEST(PuzzleLayerGrid, AnyDrawingReadsBackThroughTheTemplateReader) {
  // A fixed seed gives the same presses on each run.
  engine::Random::InitState(7);
  for (const S symmetry : {S::Vertical, S::Horizontal, S::Radial, S::Dual}) {
    for (const auto& [w, h] : {std::pair{5, 5}, std::pair{6, 4}, std::pair{7, 8}}) {
      PuzzleLayerGrid grid({w, h, symmetry});
      for (int n = 0; n < 40; ++n) grid.Press(engine::Random::Range(0, w), engine::Random::Range(0, h));
      // Presses toggle, so 40 of them may cancel out; this one makes sure there is a cell to
      // check.
      if (grid.ActiveCells().empty()) grid.Press(0, 0);
      nlohmann::ordered_json root = {{"layers", nlohmann::ordered_json::array()},
                                     {"smartLayers", nlohmann::ordered_json::array()}};
      nlohmann::ordered_json cells = nlohmann::ordered_json::array();
      for (const LayerTile t : grid.ActiveCells()) cells.push_back({t.x, t.y});
      root["layers"].push_back({{"width", w}, {"height", h}, {"tiles", cells}, {"symmetry", static_cast<int>(symmetry)}});
      EXPECT_NO_THROW(PuzzleLayers::FromJson(root, "drawn.json")) << w << "x" << h << " " << static_cast<int>(symmetry);
    }
  }
}

}  // namespace
}  // namespace game::testing
