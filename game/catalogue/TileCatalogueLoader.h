#pragma once
// Reads and validates the catalogue asset (assets/catalogue.json). Anything wrong throws
// engine::AssetError naming the file and the JSON pointer of the entry, for example
//   assets/catalogue.json: /allData/17/rarity: unknown rarity "Mythic"
// so a bad catalogue stops the game at start with one line instead of misbehaving on a board.
//
// Checked: every entry has a unique name (and so a unique unlock key), a known rarity and display
// colour, a Font Awesome glyph no other entry uses, and its place in the artwork grid (entry p is
// index p mod 7 of set p / 7, which is what Get(set, index) relies on); every rarity has at least
// one entry (capsule draws need one); the first base-unlock set exists and names real entries.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/catalogue/TileLookupSettings.h"

namespace game {

class TileCatalogueLoader {
 public:
  static constexpr const char* DEFAULT_ASSET = "catalogue.json";

  // Loads assets/<relative>.
  static std::shared_ptr<TileLookupSettings> Load(std::string_view relative = DEFAULT_ASSET);
  // Validates an already parsed document; displayName is what errors call the file.
  static std::shared_ptr<TileLookupSettings> FromJson(const nlohmann::ordered_json& root,
                                                      const std::string& displayName);
};

}  // namespace game
