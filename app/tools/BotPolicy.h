#pragma once
// How the greedy and random bots choose a tile, apart from the scene, so the same choices can be
// made on the real game (Autoplayer) and on a model of a deal (the difficulty report).
#include <cstdint>
#include <vector>

#include "game/board/BoardPosition.h"

namespace tilestack {

struct BotTile {
  game::BoardPosition position;
  int32_t icon = 0;
  bool exposed = false;
};

class BotPolicy {
 public:
  // tiles: the board's tiles in the board's list order; handIcons: the unmatched icons in the hand.
  // Returns the index of the chosen tile in tiles, -1 when no tile is uncovered.
  static int ChooseGreedy(const std::vector<BotTile>& tiles, const std::vector<int32_t>& handIcons);
  // rng: the bot's own xorshift state (never the game's shared generator).
  static int ChooseRandom(const std::vector<BotTile>& tiles, uint32_t& rng);
  static uint32_t Next(uint32_t& rng);
};

}  // namespace tilestack
