#include "game/catalogue/TileLookup.h"

#include <optional>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "game/save/SavedInt.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Saving::QIVSave;

constexpr const char* kTag = "TileLookup";

struct LookupState {
  std::shared_ptr<TileLookupSettings> active;
  // Bound when first needed (and again when a catalogue starts), not at static initialisation,
  // which runs before any store is open.
  std::optional<SavedInt> mostRecentId, mostRecentColor;
};

LookupState& State() {
  static LookupState s;
  return s;
}

void BindMostRecent() {
  LookupState& s = State();
  // An index of -1 stands for no unlock: PickIconTable forces a slot just for indices from 0 up.
  s.mostRecentId.emplace(TileLookup::MostRecentUnlockIDKey, -1);
  s.mostRecentColor.emplace(TileLookup::MostRecentUnlockColorKey, 0);
}

LookupState& Bound() {
  if (!State().mostRecentId) BindMostRecent();
  return State();
}

}  // namespace

TileLookup::TileLookup(std::shared_ptr<TileLookupSettings> table, std::string testTag)
    : lookupTable(std::move(table)), _testTag(std::move(testTag)) {}

void TileLookup::Initialize() {
  QIVSave::InitializeBridge();
  BindMostRecent();
  if (!lookupTable) {
    engine::Log::Error(kTag, "No catalogue configured; the icon table stays empty.");
    return;
  }
  // The grants come before the table, whose slot count is the number of unlocked icons; in the
  // other order a fresh player's first table would be sized without them.
  lookupTable->InitializeBaseUnlocks(_testTag);
  lookupTable->ResetIdLookups(Bound().mostRecentId->Value(), Bound().mostRecentColor->Value());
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
  State().active->ResetIdLookups(Bound().mostRecentId->Value(), Bound().mostRecentColor->Value());
}

void TileLookup::LogMostRecentUnlock(int32_t index, TileColor color) {
  LookupState& s = Bound();
  // Both writes run before either result is tested, so a failed index write does not keep the
  // colour from being set.
  const bool idSaved = s.mostRecentId->SetValue(index);
  const bool colorSaved = s.mostRecentColor->SetValue(static_cast<int32_t>(color));
  if (!idSaved || !colorSaved) {
    engine::Log::Error(kTag, "Most recent unlock did not reach storage; it holds until the app closes.");
  }
}

int32_t TileLookup::MostRecentUnlockID() { return Bound().mostRecentId->Value(); }
int32_t TileLookup::MostRecentUnlockColor() { return Bound().mostRecentColor->Value(); }
std::shared_ptr<TileLookupSettings> TileLookup::Active() { return State().active; }

void TileLookup::Reset() {
  State() = LookupState{};
  TileLookupSettings::SetMaxTileVariation(0);
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"TileLookup", engine::ResetStage::Game,
                                                           &game::TileLookup::Reset};
}  // namespace
