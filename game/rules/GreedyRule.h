#pragma once
// The greedy rule: which free tile a plain, careful player takes next. Finish a triple already in
// the hand, then add to a single whose icon has more free tiles, then start an icon with a whole
// triple free, the tile that uncovers the most first; never start a new icon with the hand nearly
// full. The bots play it, and a hint falls back to it when the solver runs out of budget.
#include <cstdint>
#include <vector>

#include "game/board/BoardPosition.h"

namespace game {

class GreedyRule {
 public:
  struct Tile {
    BoardPosition position;
    int32_t icon = 0;
    bool exposed = false;
  };
  // tiles: the board's tiles (any order; ties go to the first); handIcons: the unmatched icons in
  // the hand. The index of the chosen tile, -1 when no tile is free.
  static int Choose(const std::vector<Tile>& tiles, const std::vector<int32_t>& handIcons);
};

}  // namespace game
