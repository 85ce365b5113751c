#pragma once
// The logical board of one level: width x height x depth cells, each possibly holding one tile.
// It answers which cells hold tiles, whether a tile is uncovered, and whether the board is empty,
// and it saves/restores itself under "KM_BoardTrie".
//
// Every node is allocated when the board is built (or restored), in one contiguous block, so that
// removing tiles and re-testing exposure during play allocates nothing.
#include <cstdint>
#include <vector>

#include "game/board/BoardPosition.h"
#include "game/board/BoardSaveText.h"
#include "game/board/BoardTrieNode.h"

namespace game {

struct PuzzleData;

class BoardTrie {
 public:
  static constexpr const char* SaveDataKey = "KM_BoardTrie";
  // Saved sizes beyond these are not boards this game ever built; such a record reads as no board.
  // Generated boards are at most 8 wide and 5 deep: twice that leaves room for hand-made levels
  // while a restore stays a few thousand tiles.
  static constexpr int32_t MAX_SAVED_DIMENSION = 16;
  static constexpr int32_t MAX_SAVED_DEPTH = 10;

  // An empty board with every node created, visiting z, then y, then x.
  BoardTrie(int32_t maxWidth, int32_t maxHeight, int32_t maxDepth);
  // Restores from the save store. success is false when nothing usable is stored; the board then
  // has zero sizes and no nodes, and the caller builds a new puzzle instead.
  explicit BoardTrie(bool& success);

  // Width, not height: the square-puzzle builder only makes square boards.
  int32_t Dimension() const { return _width; }
  int32_t Width() const { return _width; }
  int32_t Height() const { return _height; }
  int32_t Depth() const { return _depth; }
  const std::vector<BoardTrieNode>& AllNodes() const { return _nodes; }

  bool SaveBoard() const;
  // The stored JSON text of the board (what SaveBoard writes under SaveDataKey).
  void WriteSaveText(std::string& out) const;
  void Clear();
  bool BoardEmpty() const;
  // Marks the puzzle's cells as holding tiles; positions outside the board are skipped.
  void CreatePuzzle(const PuzzleData& data);
  // Logs and ignores a position outside the board.
  void SetTileIconId(const BoardPosition& position, int32_t id);

  // nullptr outside the board.
  BoardTrieNode* GetNode(const BoardPosition& position);
  const BoardTrieNode* GetNode(const BoardPosition& position) const;
  // Also true for a negative layer, so a bad caller can never index before the first node.
  bool OutOfBounds(const BoardPosition& position) const {
    return position.x < 0 || position.y < 0 || position.z < 0 || position.x >= _width || position.y >= _height ||
           position.z >= _depth;
  }
  int32_t Index3Dto1D(const BoardPosition& position) const {
    return _width * (position.y + position.z * _height) + position.x;
  }
  BoardPosition Index1Dto3D(int32_t index) const;

  void RemoveTile(const BoardPosition& position);
  // The uncovered rule: no tile on the same cell of a higher same-parity layer, and none of the four
  // overlapping cells of a higher other-parity layer. The tested cell itself is not consulted.
  bool Exposed(const BoardPosition& position) const;
  bool WillBlock(const BoardPosition& position) const {
    return !OutOfBounds(position) && _nodes[static_cast<size_t>(Index3Dto1D(position))].HasTile;
  }

 private:
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _depth = 0;
  std::vector<BoardTrieNode> _nodes;
  mutable BoardSaveText _saveText;
};

}  // namespace game
