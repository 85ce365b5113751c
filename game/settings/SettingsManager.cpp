#include "game/settings/SettingsManager.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "game/palette/PaletteManager.h"
#include "game/settings/GradientBackground.h"
#include "game/settings/ToggleSlider.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

// Brings an index into 0 to count - 1. C++'s remainder keeps the sign, so with four palettes -1
// gives -1 and is raised to 3, while 5 gives 1. An empty list yields 0.
int Wrap(int index, int count) {
  if (count <= 0) return 0;
  const int r = index % count;
  return r < 0 ? r + count : r;
}

}  // namespace

// The commas on both sides match a whole entry, so a longer name that starts with cp02 does not
// count. If several entries are present, the first one tested wins.
int SettingsManager::TagPalette() {
  const QIVAnalytics& a = QIVAnalytics::Shared();
  if (a.TestTagContains(",cp02,")) return 1;
  if (a.TestTagContains(",cp03,")) return 2;
  if (a.TestTagContains(",cp04,")) return 3;
  return 0;
}

// Reads the setting without saving it and wraps it by the built-in list, not by an instance's
// palettes.
const Palette& SettingsManager::StoredPalette() {
  const auto& all = Palette::Builtin();
  const int count = static_cast<int>(all.size());
  return all[static_cast<size_t>(Wrap(QIVSave::LoadInt(PaletteKey, TagPalette()), count))];
}

void SettingsManager::ApplySwitches() {
  if (soundToggle) soundToggle->SetAsActive(SoundEnabled);
  if (hapticToggle) hapticToggle->SetAsActive(HapticsEnabled);
  // allowSound mutes the output while the toggle and the saved value keep the player's choice.
  QIV::EngineHelpers::SoundManager::SetSoundEnabled(SoundEnabled && allowSound);
  QIV::EngineHelpers::Haptics::SetEnabled(HapticsEnabled);
}

void SettingsManager::LoadSettings() {
  const int tagDefault = TagPalette();
  SoundEnabled = QIVSave::LoadBool(SoundSaveKey, true);
  HapticsEnabled = QIVSave::LoadBool(HapticsSaveKey, true);
  const int stored = QIVSave::LoadInt(PaletteKey, tagDefault);
  _paletteIndex = stored;
  ApplySwitches();
  const int count = static_cast<int>(palettes.size());
  if (stored != Wrap(stored, count)) {
    engine::Log::Warning("Settings", "stored palette " + std::to_string(stored) + " is out of range; using " +
                                         std::to_string(Wrap(stored, count)));
  }
  // Goes through the setter even when the index was fine, because that also shows the palette and
  // stores the first start's choice.
  SetPaletteIndex(Wrap(stored, count));
}

void SettingsManager::SetPaletteIndex(int index) {
  const int count = static_cast<int>(palettes.size());
  index = Wrap(index, count);
  // The other palettes' objects are switched off before the chosen one's are switched on, so an
  // object listed under two palettes ends up active.
  for (size_t i = 0; i < paletteItems.size(); ++i) {
    if (static_cast<int>(i) == index) continue;
    PaletteItems& item = paletteItems[i];
    if (item.enabledCheckmark) item.enabledCheckmark->SetActive(false);
    for (engine::GameObject* o : item.activeObjects) {
      if (o) o->SetActive(false);
    }
  }
  // An index beyond the item list leaves the background as it was, yet is still saved and applied
  // below.
  if (static_cast<size_t>(index) < paletteItems.size()) {
    PaletteItems& item = paletteItems[static_cast<size_t>(index)];
    if (item.enabledCheckmark) item.enabledCheckmark->SetActive(true);
    for (engine::GameObject* o : item.activeObjects) {
      if (o) o->SetActive(true);
    }
    if (gradientBGObj) gradientBGObj->SetActive(item.useGradientBackground);
    for (GradientBackground* g : {gradientBG, gradientBG2, wipeBG}) {
      if (g) g->SetMaterial(item.gradientMaterial);
    }
  }
  // Stored before the callback runs, so a listener that reads PaletteIndex() gets the new value.
  _paletteIndex = index;
  QIVSave::SaveInt(PaletteKey, _paletteIndex);
  if (paletteManager && count > 0) paletteManager->SetPalette(palettes[static_cast<size_t>(_paletteIndex)]);
  if (onPaletteChanged) onPaletteChanged(_paletteIndex);
}

void SettingsManager::PressHowToPlayButton() {
  QIVAnalytics::Shared().SendEventOnce("cHowToPlayFst");
  if (howToPlay) {
    howToPlay();
  } else {
    engine::Log::Info("Settings", "how to play: no rules popup to show yet");
  }
}

void SettingsManager::PressSoundButton() {
  QIVAnalytics::Shared().SendEventOnce("cToggleSoundFst");
  SoundEnabled = !SoundEnabled;
  QIVSave::SaveBool(SoundSaveKey, SoundEnabled);
  if (soundToggle) soundToggle->SetAsActive(SoundEnabled);
  QIV::EngineHelpers::SoundManager::SetSoundEnabled(SoundEnabled && allowSound);
}

void SettingsManager::PressHapticsButton() {
  QIVAnalytics::Shared().SendEventOnce("cToggleHapticFst");
  HapticsEnabled = !HapticsEnabled;
  QIVSave::SaveBool(HapticsSaveKey, HapticsEnabled);
  if (hapticToggle) hapticToggle->SetAsActive(HapticsEnabled);
  QIV::EngineHelpers::Haptics::SetEnabled(HapticsEnabled);
}

void SettingsManager::PressPaletteButton(int index) {
  // Checked here because SetPaletteIndex would wrap a bad index, turning -1 into the last palette.
  // Both lists must contain it, and the events are sent after this check.
  if (index < 0 || static_cast<size_t>(index) >= paletteItems.size() || index >= static_cast<int>(palettes.size())) {
    engine::Log::Warning("Settings", "palette button " + std::to_string(index) + " does not exist; ignored");
    return;
  }
  QIVAnalytics::Shared().SendEvent("cChangePalette");
  QIVAnalytics::Shared().SendEventOnce("cChangePaletteFst");
  SetPaletteIndex(index);
}

void SettingsManager::OpenLegalDialog() {
  // A callback set by the game takes precedence over the SDK's own dialog. IsInitialized is asked
  // before Shared is used.
  if (openLegal) {
    openLegal();
  } else if (QIV::Helpers::QIVLegal::IsInitialized()) {
    QIV::Helpers::QIVLegal::Shared().ShowLegalDialog();
  } else {
    engine::Log::Info("Settings", "legal: the SDK is not started; no legal dialog");
  }
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"SettingsManager", engine::ResetStage::Game,
                                                           &game::SettingsManager::Reset};
}  // namespace
