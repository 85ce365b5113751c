#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/board/MemoryStoreTest.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/puzzle/DevPuzzleCreator.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "sdk/saving/QIVSave.h"

namespace game::testing {
namespace {

using engine::Random;

// Levels 0 to 15 climb from 8 to 12. From level 16 the value swings between 12 - 3 = 9 and 12,
// reaching the top at levels 22 to 26 and the bottom again at 30.
TEST(PuzzleBuilderVariance, RampThenSwingWithDefaultParameters) {
  const int expected[33] = {8, 8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11, 12, 9,
                            9, 9, 10, 11, 11, 12, 12, 12, 12, 12, 11, 10, 10, 9,  9,  9};
  for (int level = 0; level <= 32; ++level)
    EXPECT_EQ(PuzzleBuilder::GetVariance(level, 12, 3), expected[level]) << "level " << level;
}

// Here the swing runs from 24 - 11 = 13 up to 24. Level 20 lies midway, at 18.5, and reads 19.
TEST(PuzzleBuilderVariance, WideParameters) {
  EXPECT_EQ(PuzzleBuilder::GetVariance(15, 24, 11), 13);
  EXPECT_EQ(PuzzleBuilder::GetVariance(20, 24, 11), 19);
  EXPECT_EQ(PuzzleBuilder::GetVariance(24, 24, 11), 24);
}

class PuzzleBuilderTest : public MemoryStoreTest {
 protected:
  // Loaded once and shared, so tests must leave the set unchanged. It is freed when the suite
  // ends.
  static void SetUpTestSuite() { templates = new PuzzleTemplateSet(PuzzleTemplateSet::Load()); }
  static void TearDownTestSuite() {
    delete templates;
    templates = nullptr;
  }
  static PuzzleTemplateSet* templates;
};
PuzzleTemplateSet* PuzzleBuilderTest::templates = nullptr;

TEST_F(PuzzleBuilderTest, SeedFollowsTheStoredLevelAndRepeats) {
  const PuzzleBuilder builder(*templates);
  for (int level : {0, 1, 17, 499}) {
    QIV::Saving::QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    const PuzzleData a = builder.BuildSquarePuzzle(12, 3, -1);
    const PuzzleData b = builder.BuildSquarePuzzle(12, 3, -1);
    // A seed argument of -1 means level + 4, so passing that sum explicitly has to give the same
    // puzzle.
    const PuzzleData seeded = builder.BuildSquarePuzzle(12, 3, level + 4);
    EXPECT_EQ(a, b) << level;
    EXPECT_EQ(a, seeded) << level;
    EXPECT_EQ(a, builder.BuildSquarePuzzleForLevel(level, 12, 3, -1)) << level;
    EXPECT_EQ(a.iconVarianceCount, PuzzleBuilder::GetVariance(level, 12, 3));
  }
  // An explicit seed changes the shape, not the variance, which follows the level.
  QIV::Saving::QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, 20);
  EXPECT_EQ(builder.BuildSquarePuzzle(12, 3, 4).iconVarianceCount, PuzzleBuilder::GetVariance(20, 12, 3));
  // Seed 4 is what level 0 uses by default (0 + 4), so the shape matches level 0 although the
  // stored level is 20.
  EXPECT_EQ(builder.BuildSquarePuzzle(12, 3, 4).tilePositions, builder.BuildSquarePuzzleForLevel(0, 12, 3, -1).tilePositions);
}

TEST_F(PuzzleBuilderTest, DrawsBaseDepthThenOnePickPerLayerAndOneShrinkPerEvenLayer) {
  const PuzzleBuilder builder(*templates);
  for (int level = 0; level < 60; ++level) {
    const PuzzleData p = builder.BuildSquarePuzzleForLevel(level, 12, 3, -1);
    // Copied before the replay below, which seeds the same shared generator again.
    const Random::State after = Random::GetState();
    Random::InitState(level + 4);
    EXPECT_EQ(p.baseLayerWidth, Random::Range(6, 9));
    EXPECT_EQ(p.maxDepth, Random::Range(3, 6));
    // One pick per layer plus one shrink draw for layers 0, 2 and 4 as far as they exist: depth 4
    // takes 4 + 2 = 6 draws, depth 5 takes 5 + 3 = 8. The base width plays no part in the count.
    // An added or dropped draw would shift the values after it and so change the levels players
    // get for the same number.
    for (int i = 0; i < p.maxDepth + (p.maxDepth + 1) / 2; ++i) Random::NextUInt();
    const Random::State expected = Random::GetState();
    EXPECT_TRUE(std::equal(std::begin(after.s), std::end(after.s), std::begin(expected.s))) << "level " << level;
  }
}

// Every level over a long range: square, in range, a multiple of three, no duplicate cell, every
// layer the centred copy of a template of a size the size rules allow.
TEST_F(PuzzleBuilderTest, LevelsAreWellFormed) {
  const PuzzleBuilder builder(*templates);
  engine::LogCapture log;
  std::vector<const PuzzleLayer*> used;
  std::set<int> bases, depths;
  for (int level = 0; level < 3000; ++level) {
    const PuzzleData p = builder.BuildSquarePuzzleForLevel(level, 12, 3, -1, &used);
    const int b = p.baseLayerWidth;
    ASSERT_EQ(p.baseLayerHeight, b);
    ASSERT_GE(b, 6);
    ASSERT_LE(b, 8);
    ASSERT_GE(p.maxDepth, 3);
    ASSERT_LE(p.maxDepth, 5);
    ASSERT_EQ(p.tilePositions.size() % 3, 0u) << "level " << level;
    bases.insert(b);
    depths.insert(p.maxDepth);

    std::set<std::tuple<int, int, int>> cells;
    for (const auto& t : p.tilePositions) {
      ASSERT_TRUE(t.x >= 0 && t.y >= 0 && t.x < b && t.y < b && t.z >= 0 && t.z < p.maxDepth) << level;
      ASSERT_TRUE(cells.insert({t.x, t.y, t.z}).second) << "duplicate in level " << level;
    }

    ASSERT_EQ(used.size(), static_cast<size_t>(p.maxDepth));
    size_t next = 0;
    for (int z = 0; z < p.maxDepth; ++z) {
      const PuzzleLayer& layer = *used[static_cast<size_t>(z)];
      const int w = layer.width;
      ASSERT_EQ(w % 2 == 0, (b + z) % 2 == 0) << "layer parity, level " << level;
      if (b == 6) {
        ASSERT_EQ(w, z % 2 == 0 ? 6 : 5);
      }
      if (b == 7) {
        ASSERT_TRUE(z % 2 == 0 ? (w == 7 || w == 5) : w == 6);
      }
      if (b == 8) {
        ASSERT_TRUE(z % 2 == 0 ? (w == 8 || w == 6) : (w == 7 || w == 5));
      }
      if (z >= 2) {
        ASSERT_LE(w, used[static_cast<size_t>(z - 2)]->width) << "grew, level " << level;
      }
      const int offset = (b - w) / 2;
      for (const LayerTile& t : layer.tiles) {
        ASSERT_LT(next, p.tilePositions.size());
        ASSERT_EQ(p.tilePositions[next++], (BoardPosition{t.x + offset, t.y + offset, z})) << level;
      }
    }
    ASSERT_EQ(next, p.tilePositions.size());
  }
  EXPECT_EQ(bases, (std::set<int>{6, 7, 8}));
  EXPECT_EQ(depths, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Text();
}

// Small hand-made assets show the neighbour preference and its fallbacks.
class SquareLayerPickTest : public ::testing::Test {
 protected:
  // Fills cells row by row, so the tile count alone sets the remainder: 9, 10 and 11 tiles give 0,
  // 1 and 2. The alternates are indices into the list of the other parity.
  static PuzzleLayer Layer(int size, int tiles, std::vector<int32_t> alternates = {}) {
    PuzzleLayer l{size, size, {}, std::move(alternates)};
    for (int i = 0; i < tiles; ++i) l.tiles.push_back({i % size, i / size});
    return l;
  }
  void SetUp() override {
    // odd: 0 and 1 are 5 wide with remainders 0 and 1; 2 is 5 wide with remainder 2; 3 is not square.
    odd.smartLayers = {Layer(5, 9), Layer(5, 10), Layer(5, 11), PuzzleLayer{5, 7, {{0, 0}}, {}}};
    even.smartLayers = {Layer(6, 12)};
  }
  // Collects what 200 fixed seeds pick. Comparing the exact set shows both that each expected
  // template can be reached and that nothing else is returned. The results are addresses inside
  // the fixture's lists, so those lists must not change before the comparison.
  std::set<const PuzzleLayer*> Picks(const PuzzleLayer& previous, int z, int required) {
    const PuzzleBuilder builder(even, odd);
    std::set<const PuzzleLayer*> seen;
    for (int seed = 0; seed < 200; ++seed) {
      Random::InitState(seed);
      seen.insert(&builder.GetSquarePuzzleLayer(previous, z, 5, required, true));
    }
    return seen;
  }
  const PuzzleLayer* Odd(size_t i) const { return &odd.smartLayers[i]; }
  PuzzleLayers even, odd;
};

TEST_F(SquareLayerPickTest, NeighboursAreOnlyPreferredAboveTheFirstLayer) {
  const PuzzleLayer below = Layer(6, 12, {1, 2});
  // At z = 0 the neighbours 1 and 2 are ignored, and -1 asks for no particular remainder. Template
  // 3 is 5 wide but 7 high, so it never qualifies.
  EXPECT_EQ(Picks(below, 0, -1), (std::set<const PuzzleLayer*>{Odd(0), Odd(1), Odd(2)}));
  EXPECT_EQ(Picks(below, 1, -1), (std::set<const PuzzleLayer*>{Odd(1), Odd(2)}));
  // No neighbour of this size at all: any square template of the size.
  EXPECT_EQ(Picks(Layer(6, 12, {3}), 1, -1), (std::set<const PuzzleLayer*>{Odd(0), Odd(1), Odd(2)}));
}

TEST_F(SquareLayerPickTest, RemainderFiltersNeighboursThenFallsBackToAll) {
  const PuzzleLayer below = Layer(6, 12, {1, 2});
  EXPECT_EQ(Picks(below, 1, 2), (std::set<const PuzzleLayer*>{Odd(2)}));
  // Neighbours 1 and 2 have remainders 1 and 2, so the search widens to the 5 x 5 templates but
  // keeps the remainder filter.
  EXPECT_EQ(Picks(below, 1, 0), (std::set<const PuzzleLayer*>{Odd(0)}));  // 0 is not a neighbour
}

TEST_F(SquareLayerPickTest, OneDrawPerSuccessfulPickEvenAfterAFallback) {
  const PuzzleBuilder builder(even, odd);
  const PuzzleLayer below = Layer(6, 12, {1});
  // With template 1 as the sole neighbour, -1 and 1 are met at once while 0 and 2 need the
  // fallback. The cost is one draw either way, even when a single candidate is left.
  for (int required : {-1, 0, 1, 2}) {
    Random::InitState(11);
    builder.GetSquarePuzzleLayer(below, 1, 5, required, true);
    const Random::State after = Random::GetState();
    Random::InitState(11);
    Random::NextUInt();
    const Random::State expected = Random::GetState();
    EXPECT_TRUE(std::equal(std::begin(after.s), std::end(after.s), std::begin(expected.s))) << required;
  }
}

TEST_F(SquareLayerPickTest, MissingTemplatesLogAndGiveTheEmptyLayer) {
  const PuzzleBuilder builder(even, odd);
  // The builder refers to the fixture's lists instead of copying them, so this change reaches it.
  // Only a template of 9 tiles, remainder 0, is left, and asking for remainder 2 fails.
  odd.smartLayers = {Layer(5, 9)};
  struct Case {
    int size, required;
    const char* message;
  } cases[] = {{7, -1, "No layers found for size 7"}, {5, 2, "No layers found for size 5 with remainder 2"}};
  for (const auto& c : cases) {
    engine::LogCapture log;
    Random::InitState(3);
    const PuzzleLayer& got = builder.GetSquarePuzzleLayer(PuzzleBuilder::EmptyLayer(), 1, c.size, c.required, true);
    // The address is compared because a failed pick returns the shared empty layer itself. It also
    // draws nothing, as the generator state below shows.
    EXPECT_EQ(&got, &PuzzleBuilder::EmptyLayer());
    EXPECT_EQ(got.width, 0);
    EXPECT_TRUE(got.tiles.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    const Random::State after = Random::GetState();
    Random::InitState(3);
    const Random::State untouched = Random::GetState();
    EXPECT_TRUE(std::equal(std::begin(after.s), std::end(after.s), std::begin(untouched.s)));
  }
}

TEST(PuzzleDataShuffle, KeepsEveryEntry) {
  for (int count : {0, 1, 2, 3, 50, 290}) {
    PuzzleData p(8, 8, 5);
    for (int i = 0; i < count; ++i) p.tilePositions.push_back({i % 8, (i / 8) % 8, i / 64});
    const auto before = p.tilePositions;
    Random::InitState(count);
    p.Shuffle();
    auto key = [](const BoardPosition& a, const BoardPosition& b) {
      return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    };
    auto sorted = p.tilePositions;
    std::sort(sorted.begin(), sorted.end(), key);
    auto expected = before;
    std::sort(expected.begin(), expected.end(), key);
    EXPECT_EQ(sorted, expected) << count;
    if (count >= 50) {
      EXPECT_NE(p.tilePositions, before) << count;
    }
  }
}

TEST(PuzzleDataDefaults, SizedConstructor) {
  const PuzzleData p(6, 7, 3);
  EXPECT_EQ(p.baseLayerWidth, 6);
  EXPECT_EQ(p.baseLayerHeight, 7);
  EXPECT_EQ(p.maxDepth, 3);
  EXPECT_EQ(p.iconVarianceCount, 7);
  EXPECT_TRUE(p.tilePositions.empty());
}

// Layer z starts at z / 2 and stops before size - (z + 1) / 2 on both axes, in integer division.
// For z = 3 that is x from 1 to before 2 and y from 1 to before 1, so the top layer is empty, yet
// maxDepth stays 4.
TEST(DevPuzzleCreatorPyramid, EachLayerOneNarrower) {
  const PuzzleData p = DevPuzzleCreator::CreatePyramid(4, 3, 4, 9);
  EXPECT_EQ(p.iconVarianceCount, 9);
  EXPECT_EQ(p.maxDepth, 4);
  // layer 0: 4 x 3; layer 1: 3 x 2; layer 2: x 1..2, y 1..1; layer 3: x 1..1, y none.
  const std::vector<BoardPosition> expected = {
      {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0},
      {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1},
      {1, 1, 2}, {2, 1, 2}};
  EXPECT_EQ(p.tilePositions, expected);
}

}  // namespace
}  // namespace game::testing
