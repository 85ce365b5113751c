/*
 * Builds the level's icon table, resolves ids and indices to entries, and draws capsule icons.
 * ResetIdLookups counts the unlocked icons, seeds the shared random source with the level and has
 * PickIconTable fill the slots; Get then goes from a tile icon id through that table to allData.
 * For capsules, GetTileRarity reseeds the same source from the clock, while GetRandomCapsuleOpen
 * draws from it as it stands, so the order of those calls decides which seed a draw follows.
 */
#include "game/catalogue/TileLookupSettings.h"

#include <bit>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/screens/MenuFlags.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

constexpr const char* kTag = "TileLookupSettings";
constexpr const char* kNeverHappens =
    " This should never happen and most likely was caused by something else breaking";

int32_t& MaxTileVariationValue() {
  static int32_t value = 0;
  return value;
}

// Real seconds since the process started. The capsule screen passes the scene clock's value to the
// two-argument GetTileRarity; this is the fallback for callers without one.
const auto kProcessStart = std::chrono::steady_clock::now();

float ProcessRealtime() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) out += p;
  return out;
}

}  // namespace

int32_t TileLookupSettings::MaxTileVariation() { return MaxTileVariationValue(); }
void TileLookupSettings::SetMaxTileVariation(int32_t value) { MaxTileVariationValue() = value; }

// One shared instance, so the reference handed back stays valid after the lookup returns.
const TileIconData& TileLookupSettings::EmptyEntry() {
  static const TileIconData empty;
  return empty;
}

int32_t TileLookupSettings::CountUnlocked() const {
  int32_t n = 0;
  for (const auto& entry : allData) {
    if (entry.IsUnlocked()) ++n;
  }
  return n;
}

SpriteId TileLookupSettings::RarityToSprite(TileRarity rarity) const {
  const int32_t i = static_cast<int32_t>(rarity);
  // The second modulo brings negative values into range, since C++ keeps the sign of the dividend:
  // -1 gives -1 + 4 = 3, and 5 gives 1.
  return raritySprites[static_cast<size_t>(((i % TileRarityCount) + TileRarityCount) % TileRarityCount)];
}

SpriteId TileLookupSettings::RarityToOutlineSprite(TileRarity rarity) const {
  const int32_t i = static_cast<int32_t>(rarity);
  return rarityOutlineSprites[static_cast<size_t>(((i % TileRarityCount) + TileRarityCount) % TileRarityCount)];
}

std::string TileLookupSettings::TileSaveKey(const std::string& devKey) {
  return TileIconData::UNLOCK_KEY_PREFIX + devKey;
}

void TileLookupSettings::InitializeBaseUnlocks(const std::string& /*testTag*/) const {
  using QIV::Saving::QIVSave;
  if (baseUnlockSettingsArray.empty()) {
    engine::Log::Error(kTag, "No base unlocks configured: a fresh player owns no icons.");
    return;
  }
  int failed = 0;
  std::string first;
  for (const auto& key : baseUnlockSettingsArray.front().baseUnlockKeys) {
    const std::string saveKey = TileSaveKey(key);
    TileUnlockData data = QIVSave::LoadJsonObject<TileUnlockData>(saveKey, TileUnlockData{});
    data.unlocked = true;
    // The failure count goes up just when a save fails, because && stops early on success, so
    // first keeps the earliest key that failed.
    if (!QIVSave::SaveJsonObject(saveKey, data) && failed++ == 0) first = saveKey;
  }
  // A store that cannot keep anything has said so once; the unlocks still hold for this session.
  if (failed > 0 && QIVSave::StorageProblem().empty()) {
    engine::Log::Error(kTag, std::to_string(failed) + " base unlocks, first \"" + first + "\", did not reach storage.");
  }
}

void TileLookupSettings::ResetIdLookups(int32_t forceId, int32_t forceColor) {
  ResetIdLookups(forceId, forceColor, LevelProgressionManager::CurrentLevel(), MenuFlags::UseCollection());
}

// The slot count is the number of unlocked icons in both modes; useCollection changes just which
// icons may fill the slots. With 60 entries and 12 unlocked the table has 12 slots, filled from
// those 12 when the flag is set and from all 60 when it is not.
void TileLookupSettings::ResetIdLookups(int32_t forceId, int32_t forceColor, int32_t level, bool useCollection) {
  // One store read per entry: the count and the eligibility test below see the same snapshot.
  std::vector<bool> unlocked(allData.size());
  int32_t n = 0;
  for (size_t i = 0; i < allData.size(); ++i) {
    unlocked[i] = allData[i].IsUnlocked();
    if (unlocked[i]) ++n;
  }
  const std::vector<bool> eligible = useCollection ? unlocked : std::vector<bool>(allData.size(), true);

  // Same level and same collection give the same table.
  engine::Random::InitState(level);
  _idLookup = PickIconTable(eligible, n, forceId, forceColor);
  // Ids from 0 up to this size are the ones Get accepts, so the two have to change together.
  SetMaxTileVariation(static_cast<int32_t>(_idLookup.size()));
}

std::vector<int32_t> TileLookupSettings::PickIconTable(const std::vector<bool>& eligible, int32_t slots,
                                                       int32_t forceId, int32_t forceColor) {
  const auto count = static_cast<int32_t>(eligible.size());
  // A negative count cast to size_t would ask for an enormous vector.
  if (slots < 0) slots = 0;
  std::vector<int32_t> table(static_cast<size_t>(slots), -1);
  std::vector<bool> taken(eligible.size(), false);

  if (forceId >= 0) {
    if (forceId >= count) {
      engine::Log::Warning(kTag, Join({"Most recent unlock ", std::to_string(forceId), " is not in the catalogue of ",
                                       std::to_string(count), " icons; no slot is forced."}));
    } else if (forceColor < 0 || forceColor >= slots) {
      engine::Log::Warning(kTag, Join({"Most recent unlock ", std::to_string(forceId), " not forced into slot ",
                                       std::to_string(forceColor), ": the icon table has ", std::to_string(slots),
                                       " slots."}));
    } else {
      table[static_cast<size_t>(forceColor)] = forceId;
      taken[static_cast<size_t>(forceId)] = true;
    }
  }

  // Counts the eligible icons not yet placed. The search below has no exit of its own for a full
  // catalogue; it ends because it is entered just while left is above 0, which guarantees that one
  // pass around the indices meets a free icon.
  int32_t left = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (eligible[static_cast<size_t>(i)] && !taken[static_cast<size_t>(i)]) ++left;
  }

  int32_t unfilled = 0;
  for (auto& slot : table) {
    if (slot != -1) continue;
    if (left == 0) {
      ++unfilled;
      continue;
    }
    // The first index examined is the one after the drawn start.
    int32_t s = engine::Random::Range(0, count);
    // Walks forward and wraps: with 5 icons, a start of 3 and icon 4 taken, it looks at 4, then
    // settles on 0. One number is drawn per slot filled here, in slot order, so an added or
    // dropped draw would change the tables that levels get from their seeds.
    for (;;) {
      s = (s + 1) % count;
      if (!taken[static_cast<size_t>(s)] && eligible[static_cast<size_t>(s)]) break;
    }
    slot = s;
    taken[static_cast<size_t>(s)] = true;
    --left;
  }

  if (unfilled > 0) {
    engine::Log::Warning(kTag, Join({"Only ", std::to_string(slots - unfilled), " icons qualify for ",
                                     std::to_string(slots), " icon-table slots; boards use fewer icons."}));
    // Closing the gaps keeps ids dense, and later entries move down: [4, -1, 7] becomes [4, 7].
    std::erase(table, -1);
  }
  return table;
}

const TileIconData& TileLookupSettings::Get(int32_t tileIconId) const {
  if (tileIconId < 0 || tileIconId >= static_cast<int32_t>(_idLookup.size())) {
    engine::Log::Error(kTag, Join({"Tile icon id ", std::to_string(tileIconId), " outside the icon table of ",
                                   std::to_string(_idLookup.size()), " entries.", kNeverHappens}));
    return EmptyEntry();
  }
  const int32_t index = _idLookup[static_cast<size_t>(tileIconId)];
  // allData is public and can change after the table was built, so the stored index is checked
  // against the present size.
  if (index < 0 || index >= Count()) return EmptyEntry();
  return allData[static_cast<size_t>(index)];
}

const TileIconData& TileLookupSettings::Get(int32_t x, int32_t y) const {
  // The sum is made in 64 bits so that a large x cannot overflow before the range test. Set 2,
  // entry 3 is index 3 + 2 * 7 = 17; the bound on y keeps an entry number from running into the
  // next set.
  const int64_t index = static_cast<int64_t>(y) + static_cast<int64_t>(x) * SetSize;
  if (x < 0 || y < 0 || y >= SetSize || index >= Count()) return EmptyEntry();
  return allData[static_cast<size_t>(index)];
}

const TileIconData& TileLookupSettings::GetAtIndex(int32_t i) const {
  const int32_t count = Count();
  // An empty catalogue has to leave here, before the modulo would divide by zero. With 60 entries,
  // -1 gives 59 and 61 gives 1.
  if (count == 0) return EmptyEntry();
  return allData[static_cast<size_t>(((i % count) + count) % count)];
}

TileRarity TileLookupSettings::GetTileRarity(GachaMachineRarity machineRarity) {
  return GetTileRarity(machineRarity, ProcessRealtime());
}

TileRarity TileLookupSettings::GetTileRarity(GachaMachineRarity machineRarity, float realtimeSinceStartup) {
  // The seed is the float's bit pattern, not its value rounded to an integer, so two times within
  // the same second can still give different seeds: 1.0 seeds with 1065353216.
  engine::Random::InitState(std::bit_cast<int32_t>(realtimeSinceStartup));
  return RarityForDraw(machineRarity, engine::Random::Range(0.0f, 1.0f));
}

// The thresholds are cumulative, so a share is the gap between neighbours: the Common machine
// yields 85% Common, 12% Rare and 3% Epic, and a draw of 0.9 there is Rare. An r of exactly 1
// falls through to the machine's last rarity.
TileRarity TileLookupSettings::RarityForDraw(GachaMachineRarity machineRarity, float r) {
  switch (machineRarity) {
    case GachaMachineRarity::Common:
      if (r < 0.85f) return TileRarity::Common;
      if (r < 0.97f) return TileRarity::Rare;
      return TileRarity::Epic;
    case GachaMachineRarity::Rare:
      if (r < 0.65f) return TileRarity::Rare;
      if (r < 0.95f) return TileRarity::Epic;
      return TileRarity::Legendary;
    case GachaMachineRarity::Epic:
      if (r < 0.75f) return TileRarity::Epic;
      return TileRarity::Legendary;
  }
  return TileRarity::Common;
}

std::vector<int32_t> TileLookupSettings::CapsuleCandidates(TileRarity rarity, bool preventDuplicate) const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < Count(); ++i) {
    const auto& entry = allData[static_cast<size_t>(i)];
    // Rarity is tested first, which spares the store read in IsUnlocked for entries that could not
    // qualify anyway.
    if (entry.rarity != rarity) continue;
    if (preventDuplicate && entry.IsUnlocked()) continue;
    out.push_back(i);
  }
  return out;
}

bool TileLookupSettings::GetRandomCapsuleOpen(TileRarity rarity, bool preventDuplicate, TileIconData& data,
                                              int32_t& tileIndex) const {
  std::vector<int32_t> candidates = CapsuleCandidates(rarity, preventDuplicate);
  engine::Log::Info(kTag, Join({"There are ", std::to_string(candidates.size()), " tiles with rarity ",
                                std::string(TileRarityName(rarity))}));
  // Reached when the player already owns each icon of this rarity: a duplicate of the right rarity
  // is preferred to a new icon of another one.
  if (candidates.empty()) candidates = CapsuleCandidates(rarity, false);

  if (candidates.empty()) {
    // Nearest rarity the catalogue has; on a tie the commoner one, so a gap never inflates rewards.
    const int32_t wanted = static_cast<int32_t>(rarity);
    // For a missing Epic (2) the order is Rare (1), Legendary (3), then Common (0); the lower one
    // comes first at each distance, and values outside the enumeration are skipped.
    for (int32_t d = 1; d < TileRarityCount && candidates.empty(); ++d) {
      for (const int32_t r : {wanted - d, wanted + d}) {
        if (r < 0 || r >= TileRarityCount) continue;
        const auto alternative = static_cast<TileRarity>(r);
        candidates = CapsuleCandidates(alternative, preventDuplicate);
        if (candidates.empty()) candidates = CapsuleCandidates(alternative, false);
        if (!candidates.empty()) {
          engine::Log::Warning(kTag, Join({"No tiles with rarity ", std::string(TileRarityName(rarity)),
                                           " in the catalogue; drawing ", std::string(TileRarityName(alternative)),
                                           " instead."}));
          // This leaves the inner loop; the outer one stops through its own test that candidates
          // is still empty.
          break;
        }
      }
    }
  }

  if (candidates.empty()) {
    engine::Log::Error(kTag, std::string("The catalogue is empty; no capsule icon can be drawn.") + kNeverHappens);
    data = EmptyEntry();
    tileIndex = -1;
    return false;
  }
  tileIndex = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  data = allData[static_cast<size_t>(tileIndex)];
  return true;
}

}  // namespace game
