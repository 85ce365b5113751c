#pragma once
#include <cstdint>

#include "game/board/BoardPosition.h"

namespace game {

class TileDisplay;

struct BoardTileData {
  int32_t TileIconId = 0;
  BoardPosition Position;
};

// One tile on the board: its display (pooled) and its logical data.
struct BoardTile {
  TileDisplay* Display = nullptr;
  BoardTileData Data;
};

}  // namespace game
