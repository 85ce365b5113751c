#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

namespace game {

class TileDisplay;

struct HandTile {
  int32_t TileIconId = 0;
  int32_t SortingOrder = 0;  // order key in the hand, ascending left to right
  TileDisplay* Display = nullptr;
  bool Matched = false;  // part of a triple that is playing out
};

// Stored under "KM_HandData" as {"tileIconId": n, "sortingOrder": n}.
struct HandTileSaveData {
  int32_t tileIconId = 0;
  int32_t sortingOrder = 0;
};

inline void to_json(nlohmann::ordered_json& j, const HandTileSaveData& d) {
  j = nlohmann::ordered_json{{"tileIconId", d.tileIconId}, {"sortingOrder", d.sortingOrder}};
}
inline void from_json(const nlohmann::ordered_json& j, HandTileSaveData& d) {
  d.tileIconId = j.at("tileIconId").get<int32_t>();
  d.sortingOrder = j.at("sortingOrder").get<int32_t>();
}

}  // namespace game
