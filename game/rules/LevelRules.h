#pragma once
// One level's rules as plain functions: dealing icons in whole triples over a shape, and a move
// (take an uncovered tile into the hand) with what it led to. BoardBuilder and BoardInput animate
// the results; nothing here knows a scene, the store or a clock, and draws come from the source
// the caller passes.
#include <cstdint>
#include <vector>

#include "engine/RandomSource.h"
#include "game/board/BoardPosition.h"
#include "game/board/BoardTrie.h"
#include "game/rules/HandRules.h"
#include "game/rules/HandTile.h"

namespace game {

class LevelRules {
 public:
  struct MoveResult {
    bool taken = false;  // false: covered, empty cell, or the hand already full
    HandRules::AddResult hand;
    bool won = false;   // the board is empty now
    bool lost = false;  // seven unmatched tiles in the hand
  };

  // Triples per icon group: tripleCount split into n = min(tripleCount, iconVariants, maxVariation)
  // near-equal groups, the remainder going one by one to groups drawn from the source.
  static std::vector<int32_t> GroupDivisions(int32_t tripleCount, int32_t iconVariants, int32_t maxVariation,
                                             engine::RandomSource& random);
  // Icon ids for positions in the order given: every three positions share an icon, and an
  // icon moves on to the next id after its group's number of triples.
  static std::vector<int32_t> DealIcons(size_t positionCount, const std::vector<int32_t>& groups);

  // Takes the tile at p into the hand if it is uncovered and the hand has room. The display of
  // the tile rides along in the hand entry.
  static MoveResult Take(BoardTrie& board, std::vector<HandTile>& hand, const BoardPosition& p,
                         TileDisplay* display = nullptr);
  // Deals the icons of the tiles still on the board again among their cells: each icon keeps its
  // count, so the triples still add up with the hand. Draws from the source given.
  static void ShuffleIcons(BoardTrie& board, engine::RandomSource& random);
  // Removes a tile the rules pulled (a continue): covered tiles too; the hand is not checked for a loss.
  static MoveResult Pull(BoardTrie& board, std::vector<HandTile>& hand, const BoardPosition& p,
                         TileDisplay* display = nullptr);
};

}  // namespace game
