/*
 * Converts the board record to and from JSON, leaving each node to BoardTrieNode's own conversion.
 * Reading checks types and throws on a wrong one; whether the sizes and node count agree is not
 * checked here.
 */
#include "game/board/BoardSaveData.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace game {
namespace {

// An absent member gives the fallback, while a null or fractional one throws.
int32_t ReadSize(const nlohmann::ordered_json& j, const char* name, int32_t fallback) {
  auto it = j.find(name);
  if (it == j.end()) return fallback;
  if (!it->is_number_integer()) throw std::invalid_argument(std::string("board ") + name + " is not an integer");
  // Out-of-range sizes are clamped rather than wrapped, so the fit test still sees them as absurd.
  if (it->is_number_unsigned()) {
    // Unsigned values are compared before narrowing: 3000000000 becomes INT32_MAX instead of a
    // negative size.
    const uint64_t u = it->get<uint64_t>();
    return u > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(u);
  }
  const int64_t v = it->get<int64_t>();
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const BoardSaveData& data) {
  j = nlohmann::ordered_json::object();
  j["width"] = data.width;
  j["height"] = data.height;
  j["depth"] = data.depth;
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  for (const BoardTrieNode& n : data.nodes) nodes.push_back(n);
  j["nodes"] = std::move(nodes);
}

void from_json(const nlohmann::ordered_json& j, BoardSaveData& data) {
  if (!j.is_object()) throw std::invalid_argument("board record is not an object");
  // Filled separately and moved at the end, so a throw midway leaves the caller's data as it was.
  BoardSaveData read;
  read.width = ReadSize(j, "width", 0);
  read.height = ReadSize(j, "height", 0);
  read.depth = ReadSize(j, "depth", 0);
  // A null node list reads like an absent one, as empty.
  if (j.contains("nodes") && !j.at("nodes").is_null()) {
    const nlohmann::ordered_json& arr = j.at("nodes");
    if (!arr.is_array()) throw std::invalid_argument("board nodes is not an array");
    read.nodes.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) read.nodes.push_back(arr.at(i).get<BoardTrieNode>());
  }
  data = std::move(read);
}

}  // namespace game
