#pragma once
// One catalogue entry: the icon's player-facing name, sprites, rarity, display colour and place in
// the artwork sets. The unlock operations read and write the save store on every call, so two
// entries (or two copies of one) never disagree about the stored record; only the parse of the
// text read is kept, for that exact text (every icon's record is read for each new level).
#include <cstdint>
#include <optional>
#include <string>

#include "game/catalogue/TileColor.h"
#include "game/catalogue/TileIcon.h"
#include "game/catalogue/TileRarity.h"
#include "game/catalogue/TileUnlockData.h"

namespace game {

class TileIconData {
 public:
  static constexpr const char* UNLOCK_KEY_PREFIX = "KM-Icon_";

  std::string keyName;
  TileIcon tileIcon;
  TileRarity rarity = TileRarity::Common;
  TileColor displayColor = TileColor::Red;
  int32_t set = 0;
  int32_t setIndex = 0;
  float xOffset = 0;
  float yOffset = 0;
  float scale = 1;
  // Art source for the atlas builder: a Font Awesome 4.7 codepoint (0 = no art).
  char32_t glyph = 0;

  // An empty entry: what lookups outside the catalogue hand back instead of reading out of range.
  TileIconData() = default;
  // An unnamed entry of the artwork grid; its name is "set,setIndex".
  TileIconData(const TileIcon& icon, int32_t set_, int32_t setIndex_);

  // "KM-Icon_" + keyName with every space written as "_".
  std::string UnlockKey() const;
  static std::string UnlockKeyStem(const std::string& name);

  bool IsUnlocked() const;
  TileUnlockData GetUnlockData() const;
  // Both write the whole record back; false when the write did not reach storage.
  bool AddMatches(int32_t matchCount) const;
  // Marks the icon unlocked. Drawing an icon the player already owns (initialize false) counts a
  // duplicate instead; initialize true (the base unlocks at every start) never counts one.
  bool UnlockTile(bool initialize) const;

 private:
  // The last record text read that parsed, and what it said.
  mutable std::optional<std::string> _parsedText;
  mutable TileUnlockData _parsed;
};

}  // namespace game
