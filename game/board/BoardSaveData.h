#pragma once
// The board as stored under "KM_BoardTrie":
//   {"width":2,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":3},{"HasTile":false,"TileIconId":0}]}
// Members missing from a stored text keep their defaults; whether the record fits a board is decided
// by BoardTrie when it restores, so a bad record reads as "no saved board".
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/board/BoardTrieNode.h"

namespace game {

struct BoardSaveData {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  std::vector<BoardTrieNode> nodes;

  bool operator==(const BoardSaveData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const BoardSaveData& data);
void from_json(const nlohmann::ordered_json& j, BoardSaveData& data);

}  // namespace game
