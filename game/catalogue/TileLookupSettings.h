#pragma once
// The catalogue: every icon in a fixed order (an entry's position is its catalogue index, which the
// icon table, the capsule record and the collection grid all refer to), the rarity badge sprites,
// the base unlocks, and the level's icon table that maps a board's tile icon ids to entries.
//
// The icon table is process-wide in effect: MaxTileVariation is static because the board builder
// and the hand read it without a catalogue at hand. TileLookup::Reset clears it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/catalogue/BaseUnlockSettings.h"
#include "game/catalogue/GachaMachineRarity.h"
#include "game/catalogue/TileIconData.h"

namespace game {

class TileLookupSettings {
 public:
  static constexpr int32_t SetSize = 7;

  // Number of entries in the current icon table: the most distinct icons a board may use.
  static int32_t MaxTileVariation();
  static void SetMaxTileVariation(int32_t value);

  std::array<SpriteId, TileRarityCount> raritySprites{NoSprite, NoSprite, NoSprite, NoSprite};
  std::array<SpriteId, TileRarityCount> rarityOutlineSprites{NoSprite, NoSprite, NoSprite, NoSprite};
  std::vector<TileIconData> allData;
  std::vector<BaseUnlockSettings> baseUnlockSettingsArray;
  // Theme of each artwork set ("Food", "Weather", ...), for previews; may be empty.
  std::vector<std::string> setNames;

  int32_t Count() const { return static_cast<int32_t>(allData.size()); }
  // One store read per entry.
  int32_t CountUnlocked() const;

  SpriteId RarityToSprite(TileRarity rarity) const;
  SpriteId RarityToOutlineSprite(TileRarity rarity) const;

  // "KM-Icon_" + devKey as given: base keys are already written in their stored spelling.
  static std::string TileSaveKey(const std::string& devKey);

  // Marks the first base-unlock set's keys unlocked, keeping their counters; runs at every start.
  // Neither testTag nor the sets' tags choose anything.
  void InitializeBaseUnlocks(const std::string& testTag) const;

  // Rebuilds the icon table for the current level, with the collection flag as the menus set it.
  void ResetIdLookups(int32_t forceId, int32_t forceColor);
  // The same with the level (the table's seed) and the collection flag given. With useCollection the
  // table holds only unlocked icons; otherwise any entries. forceId lands in slot forceColor.
  void ResetIdLookups(int32_t forceId, int32_t forceColor, int32_t level, bool useCollection);
  const std::vector<int32_t>& IdLookup() const { return _idLookup; }

  // Fills `slots` slots with distinct eligible catalogue indices: forceId (when valid) in slot
  // forceColor, the rest searched from random starts. The search stops when nothing eligible is
  // left, so the table may come back shorter than `slots` (logged). Draws from the shared random
  // source as it stands; the caller seeds it.
  static std::vector<int32_t> PickIconTable(const std::vector<bool>& eligible, int32_t slots, int32_t forceId,
                                            int32_t forceColor);

  // Entry for a tile icon id of the current table (0 .. MaxTileVariation - 1).
  const TileIconData& Get(int32_t tileIconId) const;
  // Entry y of artwork set x.
  const TileIconData& Get(int32_t x, int32_t y) const;
  // Entry i, wrapping around the catalogue (Count gives entry 0).
  const TileIconData& GetAtIndex(int32_t i) const;

  // The icon rarity a capsule of this machine yields. Reseeds the shared random source from the
  // real time since start-up, so capsule draws do not follow the level's seed.
  static TileRarity GetTileRarity(GachaMachineRarity machineRarity);
  static TileRarity GetTileRarity(GachaMachineRarity machineRarity, float realtimeSinceStartup);
  // The odds table itself, for a uniform draw r in [0, 1].
  static TileRarity RarityForDraw(GachaMachineRarity machineRarity, float r);

  // Draws an icon of `rarity`, preferring ones the player lacks when preventDuplicate is set. Logs
  // "There are {n} tiles with rarity {name}". A rarity the catalogue lacks falls back to the nearest
  // rarity it has (logged). False, with tileIndex -1 and an empty entry, only for an empty catalogue.
  bool GetRandomCapsuleOpen(TileRarity rarity, bool preventDuplicate, TileIconData& data, int32_t& tileIndex) const;

  // What every lookup outside the catalogue returns instead of reading out of range.
  static const TileIconData& EmptyEntry();

 private:
  std::vector<int32_t> CapsuleCandidates(TileRarity rarity, bool preventDuplicate) const;

  std::vector<int32_t> _idLookup;
};

}  // namespace game
