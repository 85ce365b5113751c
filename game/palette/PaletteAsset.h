#pragma once
// The selectable palettes, read from assets/palettes.json: per palette its name, the two style
// switches, how far covered tiles blend toward the background, and every named colour as
// "#RRGGBB" (or "#RRGGBBAA"). Every colour must be given; a mistake names the file and the member's
// JSON pointer (assets/palettes.json: /palettes/1/colors/Accent: expected "#RRGGBB").
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/palette/Palette.h"

namespace game {

class PaletteAsset {
 public:
  static constexpr int Count = 4;  // one per swatch of the settings panel

  struct Named {
    std::string name;
    Palette palette;
  };
  // Throws engine::AssetError.
  static std::vector<Named> Load(std::string_view relative = "palettes.json");
  static std::vector<Named> FromJson(const nlohmann::ordered_json& root, const std::string& displayName);
};

}  // namespace game
