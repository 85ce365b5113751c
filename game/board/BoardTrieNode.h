#pragma once
// One cell of the board. The icon id outlives the tile on purpose: a removed tile's id is still read
// when the saved board is restored and when its display flies into the hand.
#include <cstdint>
#include <nlohmann/json.hpp>

namespace game {

class BoardTrieNode {
 public:
  bool HasTile = false;
  int32_t TileIconId = 0;

  void AddTile() { HasTile = true; }
  void RemoveTile() { HasTile = false; }
  void SetIconID(int32_t id) { TileIconId = id; }

  bool operator==(const BoardTrieNode&) const = default;
};

// {"HasTile":..,"TileIconId":..} in this order. Reading is strict about types: a saved board whose
// nodes are not objects of a bool and a 32-bit number is not a board we can trust.
void to_json(nlohmann::ordered_json& j, const BoardTrieNode& node);
void from_json(const nlohmann::ordered_json& j, BoardTrieNode& node);

}  // namespace game
