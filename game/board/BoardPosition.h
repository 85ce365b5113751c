#pragma once
// A cell of the layered board: x column, y row (growing downwards on screen), z layer (0 the bottom).
// Odd layers sit half a cell towards larger x and y, so one odd cell overlaps four even cells.
#include <cstdint>
#include <nlohmann/json.hpp>

namespace game {

struct BoardPosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr bool operator==(const BoardPosition&) const = default;
};

// Stored and printed as {"x":..,"y":..,"z":..}, the serializer's field-by-name shape.
inline void to_json(nlohmann::ordered_json& j, const BoardPosition& p) {
  j = nlohmann::ordered_json{{"x", p.x}, {"y", p.y}, {"z", p.z}};
}
inline void from_json(const nlohmann::ordered_json& j, BoardPosition& p) {
  p.x = j.at("x").get<int32_t>();
  p.y = j.at("y").get<int32_t>();
  p.z = j.at("z").get<int32_t>();
}

}  // namespace game
