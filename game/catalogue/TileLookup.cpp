#include "game/catalogue/TileLookup.h"

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Saving::QIVSave;

constexpr const char* kTag = "TileLookup";

// Persistent ints in the manner of the store's SavedInt: read once when bound, written at every
// assignment.
struct SavedPair {
  bool bound = false;
  int32_t id = -1;
  int32_t color = 0;
};

struct LookupState {
  std::shared_ptr<TileLookupSettings> active;
  SavedPair mostRecent;
};

LookupState& State() {
  static LookupState s;
  return s;
}

SavedPair& BindMostRecent() {
  SavedPair& pair = State().mostRecent;
  if (!pair.bound) {
    pair.id = QIVSave::LoadInt(TileLookup::MostRecentUnlockIDKey, -1);
    pair.color = QIVSave::LoadInt(TileLookup::MostRecentUnlockColorKey, 0);
    pair.bound = true;
  }
  return pair;
}

}  // namespace

TileLookup::TileLookup(std::shared_ptr<TileLookupSettings> table, std::string testTag)
    : lookupTable(std::move(table)), _testTag(std::move(testTag)) {}

void TileLookup::Initialize() {
  QIVSave::InitializeBridge();
  State().mostRecent.bound = false;
  const SavedPair& pair = BindMostRecent();
  if (!lookupTable) {
    engine::Log::Error(kTag, "No catalogue configured; the icon table stays empty.");
    return;
  }
  lookupTable->InitializeBaseUnlocks(_testTag);
  lookupTable->ResetIdLookups(pair.id, pair.color);
  State().active = lookupTable;
}

bool TileLookup::IsInitialized() { return State().active != nullptr; }

int32_t TileLookup::CollectionSize() { return IsInitialized() ? State().active->CountUnlocked() : 0; }

const TileIconData& TileLookup::Get(int32_t tileIconId) {
  if (!IsInitialized()) return TileLookupSettings::EmptyEntry();
  return State().active->Get(tileIconId);
}

SpriteId TileLookup::RarityToSprite(TileRarity rarity) {
  return IsInitialized() ? State().active->RarityToSprite(rarity) : NoSprite;
}

SpriteId TileLookup::RarityToOutlineSprite(TileRarity rarity) {
  return IsInitialized() ? State().active->RarityToOutlineSprite(rarity) : NoSprite;
}

void TileLookup::ResetLookup() {
  if (!IsInitialized()) {
    engine::Log::Error(kTag, "Icon table requested before the catalogue started.");
    return;
  }
  const SavedPair& pair = BindMostRecent();
  State().active->ResetIdLookups(pair.id, pair.color);
}

void TileLookup::LogMostRecentUnlock(int32_t index, TileColor color) {
  SavedPair& pair = BindMostRecent();
  pair.id = index;
  const bool idSaved = QIVSave::SaveInt(MostRecentUnlockIDKey, pair.id);
  pair.color = static_cast<int32_t>(color);
  const bool colorSaved = QIVSave::SaveInt(MostRecentUnlockColorKey, pair.color);
  if (!idSaved || !colorSaved) {
    engine::Log::Error(kTag, "Most recent unlock did not reach storage; it holds until the app closes.");
  }
}

int32_t TileLookup::MostRecentUnlockID() { return BindMostRecent().id; }
int32_t TileLookup::MostRecentUnlockColor() { return BindMostRecent().color; }
std::shared_ptr<TileLookupSettings> TileLookup::Active() { return State().active; }

void TileLookup::ResetForTests() {
  State() = LookupState{};
  TileLookupSettings::SetMaxTileVariation(0);
}

}  // namespace game
