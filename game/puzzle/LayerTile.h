#pragma once
// One cell of a layer template, in layer coordinates 0 .. width-1, 0 .. height-1.
// Written as a two-number array [x, y] so a template reads compactly in its asset.
#include <cstdint>
#include <nlohmann/json.hpp>

namespace game {

struct LayerTile {
  int32_t x = 0;
  int32_t y = 0;

  constexpr bool operator==(const LayerTile&) const = default;
};

inline void to_json(nlohmann::ordered_json& j, const LayerTile& t) { j = nlohmann::ordered_json::array({t.x, t.y}); }
inline void from_json(const nlohmann::ordered_json& j, LayerTile& t) {
  t.x = j.at(0).get<int32_t>();
  t.y = j.at(1).get<int32_t>();
}

}  // namespace game
