/*
 * Converts one board cell to and from JSON. Absent members keep their defaults, but a member of
 * the wrong type or an id outside 32 bits throws, and the target node is assigned only after all
 * checks pass.
 */
#include "game/board/BoardTrieNode.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace game {

void to_json(nlohmann::ordered_json& j, const BoardTrieNode& node) {
  j = nlohmann::ordered_json::object();
  j["HasTile"] = node.HasTile;
  j["TileIconId"] = node.TileIconId;
}

void from_json(const nlohmann::ordered_json& j, BoardTrieNode& node) {
  if (!j.is_object()) throw std::invalid_argument("board node is not an object: " + j.dump());
  BoardTrieNode read;
  if (auto it = j.find("HasTile"); it != j.end()) {
    if (!it->is_boolean()) throw std::invalid_argument("board node HasTile is not true/false");
    read.HasTile = it->get<bool>();
  }
  if (auto it = j.find("TileIconId"); it != j.end()) {
    if (!it->is_number_integer()) throw std::invalid_argument("board node TileIconId is not an integer");
    // Large unsigned values are caught before the signed read, where one above INT64_MAX could
    // wrap to a number that looks valid.
    const bool tooBig = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX);
    const int64_t id = tooBig ? 0 : it->get<int64_t>();
    if (tooBig || id < INT32_MIN || id > INT32_MAX) throw std::invalid_argument("board node TileIconId out of range");
    read.TileIconId = static_cast<int32_t>(id);
  }
  node = read;
}

}  // namespace game
