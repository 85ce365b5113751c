#pragma once
// The solver's own compact copy of a dealt board and hand: tiles numbered 0..n-1 in a chosen order,
// icons renumbered densely, and for every tile the tiles it covers, worked out once with the board's
// uncovered rule. A tile is free exactly when every tile covering it has been taken, so the search
// keeps one counter per tile instead of asking the board.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardPosition.h"

namespace game {

class BoardTrie;
struct PuzzleData;

class SolverBoard {
 public:
  // Seven unmatched tiles in the hand lose the level.
  static constexpr int32_t HAND_LIMIT = 7;
  // Larger boards are refused (the game's own boards hold a few hundred tiles at most).
  static constexpr size_t MAX_TILES = 4096;

  struct Tile {
    BoardPosition position;
    int32_t iconId = 0;
  };

  // Tiles in the given order (the search breaks ties in this order). Positions outside a
  // width x height x depth board and repeated positions are left out, as the board leaves them out.
  SolverBoard(int32_t width, int32_t height, int32_t depth, const std::vector<Tile>& tiles,
              const std::vector<int32_t>& handIcons);
  // The tiles of a board in linear-index order, with the unmatched icons of the hand.
  static SolverBoard FromBoard(const BoardTrie& board, const std::vector<int32_t>& handIcons);
  // A fresh deal: ids[i] is the icon of puzzle.tilePositions[i], in that order; empty hand.
  static SolverBoard FromDeal(const PuzzleData& puzzle, const std::vector<int32_t>& ids);

  // Empty when the board can be searched; else why not (too many tiles).
  const std::string& Problem() const { return _problem; }

  size_t TileCount() const { return _tiles.size(); }
  const Tile& TileAt(size_t i) const { return _tiles[i]; }
  // Dense icon of a tile, 0 .. IconCount()-1 (hand icons absent from the board included).
  uint16_t Icon(size_t i) const { return _icon[i]; }
  size_t IconCount() const { return _iconIds.size(); }
  int32_t IconId(size_t dense) const { return _iconIds[dense]; }

  // The tiles that tile i covers (each appears once), and how many tiles cover tile i.
  const uint16_t* CoversBegin(size_t i) const { return _covers.data() + _coverStart[i]; }
  const uint16_t* CoversEnd(size_t i) const { return _covers.data() + _coverStart[i + 1]; }
  uint16_t BlockerCount(size_t i) const { return _blockers[i]; }

  // The hand as saved: unmatched tiles per dense icon (not reduced: a restored hand is only matched
  // by the next tap), and their total. A hand of seven or more is lost: then only the total is kept.
  uint8_t HandCount(size_t dense) const { return _hand[dense]; }
  int32_t HandTotal() const { return _handTotal; }

 private:
  uint16_t DenseIcon(int32_t id);

  std::string _problem;
  std::vector<Tile> _tiles;
  std::vector<uint16_t> _icon;
  std::vector<int32_t> _iconIds;
  std::vector<uint32_t> _coverStart;
  std::vector<uint16_t> _covers;
  std::vector<uint16_t> _blockers;
  std::vector<uint8_t> _hand;
  int32_t _handTotal = 0;
};

}  // namespace game
