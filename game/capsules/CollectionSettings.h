#pragma once
// The collection grid's configuration (assets/collection.json):
//   {"displayDimensions":{"x":7,"y":10},"spacePerIcon":{"x":1.2,"y":1.2},"viewPosition":{"x":0,"y":-3}}
// columns x rows of cells, the cell size in world units and where a pressed icon is lifted to
// (in grid units from the grid's top centre). Read at start like every asset: a grid without
// columns, or with more than MaxColumns, a negative row count or a cell size that is not a
// positive finite number is refused with the file and pointer of the member.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace game {

struct CollectionSettings {
  static constexpr const char* DEFAULT_ASSET = "collection.json";
  static constexpr int32_t MaxColumns = 64;
  static constexpr int32_t MaxRows = 4096;
  // World units: a cell from a hundredth of a tile to a screen's worth, a view within a few screens.
  static constexpr float MinCell = 0.01f, MaxCell = 20.0f, MaxView = 100.0f;

  struct Dimensions {
    int32_t x = 7;  // columns
    int32_t y = 10;  // rows
  };
  Dimensions displayDimensions;
  engine::Vec2 spacePerIcon{1.2f, 1.2f};
  engine::Vec2 viewPosition{0, -3};

  static CollectionSettings Load(std::string_view relative = DEFAULT_ASSET);
  static CollectionSettings FromJson(const nlohmann::ordered_json& root, const std::string& displayName);
};

}  // namespace game
