#pragma once
// The scene's catalogue owner and the static front the rest of the game calls. Creating one loads
// the most-recent-unlock pair, grants the base unlocks, builds the first icon table and makes its
// catalogue the active one; every static call forwards to that active catalogue.
//
// The most recent unlock (catalogue index and display colour) is written to the store at every
// assignment and never cleared, so the last unlocked icon keeps its forced board slot on every
// later board until another icon is unlocked.
//
// Process-wide state: the active catalogue, the pair above and MaxTileVariation. Reset
// clears all of it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "game/catalogue/TileLookupSettings.h"

namespace game {

class TileLookup : public engine::Component {
 public:
  static constexpr const char* MostRecentUnlockIDKey = "KM_MostRecentUnlockID";
  static constexpr const char* MostRecentUnlockColorKey = "KM_MostRecentUnlockColor";

  explicit TileLookup(std::shared_ptr<TileLookupSettings> table, std::string testTag = "");

  // The creation step (run from Awake, so the icon table exists before any first frame); callable
  // directly where no scene object holds the catalogue.
  void Initialize();

  std::shared_ptr<TileLookupSettings> lookupTable;

  static bool IsInitialized();
  // Unlocked icons in the active catalogue; 0 while none is active.
  static int32_t CollectionSize();
  static const TileIconData& Get(int32_t tileIconId);
  static SpriteId RarityToSprite(TileRarity rarity);
  static SpriteId RarityToOutlineSprite(TileRarity rarity);
  // Rebuilds the icon table with the most recent unlock forced into its colour's slot.
  static void ResetLookup();
  static void LogMostRecentUnlock(int32_t index, TileColor color);

  static int32_t MostRecentUnlockID();
  static int32_t MostRecentUnlockColor();
  static std::shared_ptr<TileLookupSettings> Active();

  static void Reset();

 protected:
  void Awake() override { Initialize(); }

 private:
  std::string _testTag;
};

}  // namespace game
