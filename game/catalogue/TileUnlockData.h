#pragma once
// The stored unlock record of one icon: {"unlocked":..,"matches":..,"duplicates":..}, members in
// this order. A record with members missing keeps their defaults; a record whose members have the
// wrong type does not parse at all (the store then logs the key and the caller gets the default).
#include <cstdint>
#include <nlohmann/json.hpp>

namespace game {

struct TileUnlockData {
  bool unlocked = false;
  int32_t matches = 0;
  // How often the icon was drawn again after it was unlocked; the icon's level is duplicates + 1.
  int32_t duplicates = 0;

  friend bool operator==(const TileUnlockData&, const TileUnlockData&) = default;
};

void to_json(nlohmann::ordered_json& j, const TileUnlockData& data);
void from_json(const nlohmann::ordered_json& j, TileUnlockData& data);

}  // namespace game
