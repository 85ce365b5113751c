#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/board/BoardSaveData.h"
#include "game/board/BoardTrie.h"
#include "game/board/MemoryStoreTest.h"
#include "game/board/PuzzleData.h"
#include "sdk/saving/QIVSave.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

struct ExposedCase {
  const char* name;
  int depth;
  BoardPosition tested;
  std::vector<BoardPosition> tiles;  // besides the tested one
  bool exposed;
};

// Neighbouring layers lie half a cell apart, so a tile touches up to four cells of the other
// parity. An even-layer tile at x,y is covered from odd layers at x-1..x, y-1..y; an odd-layer one
// from even layers at x..x+1, y..y+1; and layers of the same parity cover just the same cell. So
// {2,2,0} is covered by {1,1,1} but not by {3,3,1}. Distance does not matter: a tile four layers
// up still covers.
TEST(BoardTrieExposed, UncoveredRule) {
  const ExposedCase cases[] = {
      {"top layer, full board below", 3, {2, 2, 2}, {{2, 2, 1}, {1, 1, 1}, {2, 2, 0}, {3, 3, 1}}, true},
      {"nothing above", 2, {2, 2, 0}, {}, true},
      {"even under odd x-1,y-1", 2, {2, 2, 0}, {{1, 1, 1}}, false},
      {"even under odd x,y-1", 2, {2, 2, 0}, {{2, 1, 1}}, false},
      {"even under odd x-1,y", 2, {2, 2, 0}, {{1, 2, 1}}, false},
      {"even under odd x,y", 2, {2, 2, 0}, {{2, 2, 1}}, false},
      {"even beside odd x+1,y+1", 2, {2, 2, 0}, {{3, 3, 1}}, true},
      {"even beside odd x+1,y", 2, {2, 2, 0}, {{3, 2, 1}}, true},
      {"odd under even x+1,y+1", 3, {2, 2, 1}, {{3, 3, 2}}, false},
      {"odd under even x,y+1", 3, {2, 2, 1}, {{2, 3, 2}}, false},
      {"odd under even x,y", 3, {2, 2, 1}, {{2, 2, 2}}, false},
      {"odd beside even x-1,y-1", 3, {2, 2, 1}, {{1, 1, 2}}, true},
      {"same parity, same cell", 3, {2, 2, 0}, {{2, 2, 2}}, false},
      {"same parity, next cell", 3, {2, 2, 0}, {{3, 2, 2}}, true},
      {"same parity four layers up", 5, {2, 2, 0}, {{2, 2, 4}}, false},
      {"other parity three layers up", 5, {2, 2, 0}, {{1, 1, 3}}, false},
      {"corner cell, in-board cover", 2, {0, 0, 0}, {{0, 0, 1}}, false},
      {"corner cell, nothing in board covers", 2, {0, 0, 0}, {{1, 1, 1}}, true},
      {"tiles below never cover", 3, {2, 2, 1}, {{2, 2, 0}, {3, 3, 0}}, true},
  };
  for (const auto& c : cases) {
    BoardTrie board(6, 6, c.depth);
    PuzzleData data(6, 6, c.depth);
    data.tilePositions = c.tiles;
    data.tilePositions.push_back(c.tested);
    board.CreatePuzzle(data);
    EXPECT_EQ(board.Exposed(c.tested), c.exposed) << c.name;
  }
}

// The answer depends on what lies above, not on the cell itself: {1,1,0} holds no tile in either
// half, and turns from exposed to covered once {1,1,1} is filled.
TEST(BoardTrieExposed, EmptyCellAnswersAsIfItHeldATile) {
  BoardTrie board(4, 4, 2);
  EXPECT_TRUE(board.Exposed({1, 1, 0}));
  PuzzleData data(4, 4, 2);
  data.tilePositions = {{1, 1, 1}};
  board.CreatePuzzle(data);
  EXPECT_FALSE(board.Exposed({1, 1, 0}));
}

TEST(BoardTrieIndex, RoundTripsEveryCell) {
  const BoardTrie board(6, 4, 2);
  // x runs fastest, then y, then z: 5 + 3 * 6 + 1 * 6 * 4 = 47, the last of the 48 cells.
  EXPECT_EQ(board.Index3Dto1D({5, 3, 1}), 47);
  EXPECT_EQ(board.Index1Dto3D(47), (BoardPosition{5, 3, 1}));
  int expected = 0;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const BoardPosition p{x, y, z};
        EXPECT_EQ(board.Index3Dto1D(p), expected++);
        EXPECT_EQ(board.Index1Dto3D(board.Index3Dto1D(p)), p);
      }
  EXPECT_EQ(board.AllNodes().size(), 48u);
  EXPECT_EQ(board.Dimension(), 6);
  EXPECT_EQ(board.Depth(), 2);
}

TEST(BoardTrieBounds, OutsidePositionsAreIgnored) {
  BoardTrie board(3, 2, 2);
  // One step past each face of a 3 x 2 x 2 board. Each axis needs its own check: {3,0,0} would
  // give index 3, which is the valid cell {0,1,0}.
  const BoardPosition outside[] = {{-1, 0, 0}, {0, -1, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, -1}};
  for (const auto& p : outside) {
    EXPECT_TRUE(board.OutOfBounds(p));
    EXPECT_EQ(board.GetNode(p), nullptr);
    EXPECT_FALSE(board.WillBlock(p));
    board.RemoveTile(p);
  }
  PuzzleData data(3, 2, 2);
  // Three outside positions are mixed with one real cell, so the count of 1 shows they were
  // skipped without stopping the rest.
  data.tilePositions = {outside[0], outside[4], outside[5], {2, 1, 1}};
  board.CreatePuzzle(data);
  int withTile = 0;
  for (const auto& n : board.AllNodes()) withTile += n.HasTile ? 1 : 0;
  EXPECT_EQ(withTile, 1);
  EXPECT_TRUE(board.GetNode({2, 1, 1})->HasTile);
}

TEST(BoardTrieBounds, SetTileIconIdOutsideLogsAndWritesNothing) {
  BoardTrie board(2, 2, 1);
  engine::LogCapture log;
  board.SetTileIconId({2, 0, 0}, 9);
  board.SetTileIconId({0, 0, -1}, 9);
  board.SetTileIconId({0, 0, 1}, 9);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  for (const auto& n : board.AllNodes()) EXPECT_EQ(n.TileIconId, 0);
  board.SetTileIconId({1, 1, 0}, 9);
  EXPECT_EQ(board.GetNode({1, 1, 0})->TileIconId, 9);
}

// Emptiness goes by tiles alone. Clear takes them off but leaves icon ids in place, so an id says
// nothing about whether a cell is occupied.
TEST(BoardTrieState, EmptyUntilCreatedAndClearKeepsIcons) {
  BoardTrie board(3, 3, 2);
  EXPECT_TRUE(board.BoardEmpty());
  PuzzleData data(3, 3, 2);
  data.tilePositions = {{0, 0, 0}, {1, 1, 1}};
  board.CreatePuzzle(data);
  board.SetTileIconId({1, 1, 1}, 5);
  EXPECT_FALSE(board.BoardEmpty());
  board.RemoveTile({0, 0, 0});
  EXPECT_FALSE(board.BoardEmpty());
  board.Clear();
  EXPECT_TRUE(board.BoardEmpty());
  EXPECT_EQ(board.GetNode({1, 1, 1})->TileIconId, 5);
}

class BoardTrieSaveTest : public MemoryStoreTest {};

TEST_F(BoardTrieSaveTest, StoredTextHasTheDocumentedShape) {
  BoardTrie board(2, 1, 1);
  PuzzleData data(2, 1, 1);
  data.tilePositions = {{0, 0, 0}};
  board.CreatePuzzle(data);
  board.SetTileIconId({0, 0, 0}, 3);
  ASSERT_TRUE(board.SaveBoard());
  EXPECT_EQ(QIVSave::LoadString("KM_BoardTrie"),
            R"({"width":2,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":3},{"HasTile":false,"TileIconId":0}]})");
}

TEST_F(BoardTrieSaveTest, RestoreGivesTheSameCells) {
  BoardTrie board(4, 3, 2);
  PuzzleData data(4, 3, 2);
  // Every third of the 24 cells gets a tile, and its icon id runs from -30 at cell 0 to 117 at
  // cell 21, so negative ids are covered too.
  for (int i = 0; i < 24; i += 3) data.tilePositions.push_back(board.Index1Dto3D(i));
  board.CreatePuzzle(data);
  for (int i = 0; i < 24; i += 3) board.SetTileIconId(board.Index1Dto3D(i), i * 7 - 30);
  board.RemoveTile(board.Index1Dto3D(6));  // a taken tile keeps its icon id
  ASSERT_TRUE(board.SaveBoard());

  // Starts false so that the constructor has to set it; the tests of failed restores start from
  // true for the same reason.
  bool ok = false;
  const BoardTrie restored(ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(restored.Width(), 4);
  EXPECT_EQ(restored.Height(), 3);
  EXPECT_EQ(restored.Depth(), 2);
  EXPECT_EQ(restored.AllNodes(), board.AllNodes());
}

TEST_F(BoardTrieSaveTest, NothingStoredIsNoBoard) {
  engine::LogCapture log;
  bool ok = true;
  const BoardTrie restored(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(restored.Dimension(), 0);
  EXPECT_TRUE(restored.AllNodes().empty());
  // A missing record is an ordinary state, not an error, unlike the ill-fitting records below.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BoardTrieSaveTest, IllFittingRecordsAreNoBoard) {
  // The width 4294967298 is 2^32 + 2, which cut to 32 bits would be 2 and match the two nodes
  // given, so a size must be checked before it is narrowed.
  const std::pair<const char*, const char*> cases[] = {
      {"too few nodes", R"({"width":2,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":3}]})"},
      {"too many nodes", R"({"width":1,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":3},{}]})"},
      {"no nodes", R"({"width":2,"height":2,"depth":1})"},
      {"negative width", R"({"width":-2,"height":1,"depth":1,"nodes":[]})"},
      {"negative depth", R"({"width":1,"height":1,"depth":-1,"nodes":[{"HasTile":true,"TileIconId":0}]})"},
      {"zero depth", R"({"width":2,"height":1,"depth":0,"nodes":[]})"},
      {"absurd sizes", R"({"width":100000,"height":100000,"depth":100000,"nodes":[]})"},
      {"sizes past 32 bits", R"({"width":4294967298,"height":1,"depth":1,"nodes":[{},{}]})"},
      {"nodes not objects", R"({"width":2,"height":1,"depth":1,"nodes":[1,2]})"},
      {"nodes not an array", R"({"width":1,"height":1,"depth":1,"nodes":{"HasTile":true}})"},
      {"HasTile not a bool", R"({"width":1,"height":1,"depth":1,"nodes":[{"HasTile":"yes","TileIconId":0}]})"},
      {"icon id not a number", R"({"width":1,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":"3"}]})"},
      {"icon id past 32 bits", R"({"width":1,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":9999999999}]})"},
      {"width a string", R"({"width":"2","height":1,"depth":1,"nodes":[{},{}]})"},
      {"not an object", R"([2,1,1])"},
      {"not JSON", R"({"width":2,"height")"},
  };
  // Larger than any board the game makes: restoring one used to take minutes.
  const auto full = [](int w, int h, int d) {
    // Builds a record whose node count matches its sizes, so that the size limit is the sole
    // reason to refuse it.
    std::string nodes;
    for (int i = 0; i < w * h * d; ++i) nodes += std::string(i ? "," : "") + R"({"HasTile":true,"TileIconId":1})";
    return "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + ",\"depth\":" + std::to_string(d) +
           ",\"nodes\":[" + nodes + "]}";
  };
  // These strings must outlive the table below, which keeps bare pointers into them.
  const std::string tooWide = full(17, 16, 3), tooDeep = full(8, 8, 11), huge = full(64, 64, 8);
  const std::pair<const char*, const char*> large[] = {
      {"wider than 16", tooWide.c_str()}, {"deeper than 10", tooDeep.c_str()}, {"64 x 64 x 8", huge.c_str()}};
  for (const auto& [name, text] : large) {
    ASSERT_TRUE(QIVSave::SaveString("KM_BoardTrie", text));
    engine::LogCapture log;
    bool fits = true;
    const BoardTrie restored(fits);
    EXPECT_FALSE(fits) << name;
    EXPECT_TRUE(log.Contains("1..16 x 1..16 x 1..10")) << log.Text();
  }
  // The limits are inclusive: 16 * 16 * 10 = 2560 cells are still accepted.
  const std::string largest = full(16, 16, 10);
  ASSERT_TRUE(QIVSave::SaveString("KM_BoardTrie", largest));
  bool fits = false;
  EXPECT_EQ(BoardTrie(fits).AllNodes().size(), 2560u);
  EXPECT_TRUE(fits);

  for (const auto& [name, text] : cases) {
    ASSERT_TRUE(QIVSave::SaveString("KM_BoardTrie", text));
    engine::LogCapture log;
    bool ok = true;
    const BoardTrie restored(ok);
    EXPECT_FALSE(ok) << name;
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << name;
    // A refused record leaves a board of size zero that still answers queries, rather than a
    // half-filled one.
    EXPECT_EQ(restored.Dimension(), 0) << name;
    EXPECT_EQ(restored.Depth(), 0) << name;
    EXPECT_TRUE(restored.AllNodes().empty()) << name;
    EXPECT_TRUE(restored.BoardEmpty()) << name;
    EXPECT_FALSE(restored.WillBlock({0, 0, 0})) << name;
  }
}

TEST_F(BoardTrieSaveTest, MissingNodeMembersKeepTheirDefaults) {
  // Absent members are filled in, whereas members of the wrong type make the whole record fail.
  ASSERT_TRUE(QIVSave::SaveString("KM_BoardTrie", R"({"width":2,"height":1,"depth":1,"nodes":[{"HasTile":true},{}]})"));
  bool ok = false;
  const BoardTrie restored(ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(restored.AllNodes()[0].HasTile);
  EXPECT_EQ(restored.AllNodes()[0].TileIconId, 0);
  EXPECT_FALSE(restored.AllNodes()[1].HasTile);
}

}  // namespace
}  // namespace game::testing

// The hand-written save text must stay byte-identical to the serializer's, or older saves and
// tools reading them would diverge.
TEST(BoardTrieSaveText, MatchesTheJsonSerializer) {
  game::BoardTrie board(3, 2, 2);
  board.SetTileIconId({0, 0, 0}, 5);
  board.GetNode({0, 0, 0})->AddTile();
  board.SetTileIconId({2, 1, 1}, -7);
  board.GetNode({2, 1, 1})->AddTile();
  board.GetNode({1, 0, 1})->AddTile();
  std::string fast;
  board.WriteSaveText(fast);
  // ordered_json keeps members in the order they were added; plain json would sort them by name
  // and the bytes would differ.
  const nlohmann::ordered_json j = game::BoardSaveData{3, 2, 2, board.AllNodes()};
  EXPECT_EQ(fast, j.dump());
  game::BoardTrie empty(0, 0, 0);
  // fast still holds the first board's text, so this also checks that WriteSaveText replaces the
  // string and does not append.
  empty.WriteSaveText(fast);
  EXPECT_EQ(fast, (nlohmann::ordered_json(game::BoardSaveData{0, 0, 0, {}})).dump());
}

// The text is patched between saves: every change a board goes through (a tile taken or put back,
// an icon whose number changes length, the first and last node, many at once) must leave it
// equal to the serializer's text of the board as it is then.
TEST(BoardTrieSaveText, StaysEqualToTheSerializerThroughChanges) {
  struct Step {
    int32_t x, y, z;
    bool hasTile;
    int32_t icon;
  };
  const std::vector<std::vector<Step>> steps = {
      {{0, 0, 0, true, 5}},                          // first node
      {{2, 1, 1, true, -7}},                         // last node
      {{1, 0, 1, true, 123456}},                     // longer number in the middle
      {{1, 0, 1, false, 123456}},                    // taken: "false" is one byte longer
      {{1, 0, 1, true, 3}, {0, 0, 0, false, 5}},     // two at once, shorter number
      {{2, 1, 1, false, -2147483647 - 1}},           // the longest number, last node
      {{0, 1, 0, true, 0}, {1, 1, 0, true, 10}, {2, 1, 0, true, 100}, {0, 0, 1, true, 1000}},
  };
  game::BoardTrie board(3, 2, 2);
  std::string text;
  board.WriteSaveText(text);
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const Step& s : steps[i]) {
      board.SetTileIconId({s.x, s.y, s.z}, s.icon);
      if (s.hasTile) board.GetNode({s.x, s.y, s.z})->AddTile();
      else board.GetNode({s.x, s.y, s.z})->RemoveTile();
    }
    board.WriteSaveText(text);
    EXPECT_EQ(text, (nlohmann::ordered_json(game::BoardSaveData{3, 2, 2, board.AllNodes()})).dump()) << "step " << i;
  }
  // Every node changed at once (a new deal) is written whole.
  for (int32_t z = 0; z < 2; ++z)
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) board.SetTileIconId({x, y, z}, 40 + x + 3 * y + 6 * z);
  board.WriteSaveText(text);
  EXPECT_EQ(text, (nlohmann::ordered_json(game::BoardSaveData{3, 2, 2, board.AllNodes()})).dump());
  board.Clear();
  board.WriteSaveText(text);
  EXPECT_EQ(text, (nlohmann::ordered_json(game::BoardSaveData{3, 2, 2, board.AllNodes()})).dump());
}
