#pragma once
// The player's settings: sound, haptics and the colour palette, saved under "KM-SoundEnabled",
// "KM-HapticsEnabled" and "KM-Palette". The first start takes its palette from the test tag
// (",cp02," -> 1, ",cp03," -> 2, ",cp04," -> 3, else 0) and stores it, so later tags no longer
// change it. A stored palette out of range wraps into range and is stored wrapped; a palette
// button index out of range is ignored with a log line.
//
// The press handlers are bound to the settings panel's buttons. The rules and legal dialogs are
// opened through callbacks, so the panel works before those dialogs exist.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/palette/Palette.h"
#include "game/settings/PaletteItems.h"

namespace engine {
class GameObject;
}

namespace game {

class ToggleSlider;
class PaletteManager;
class GradientBackground;

class SettingsManager : public engine::Component {
 public:
  static constexpr const char* SoundSaveKey = "KM-SoundEnabled";
  static constexpr const char* HapticsSaveKey = "KM-HapticsEnabled";
  static constexpr const char* PaletteKey = "KM-Palette";

  SettingsManager() { SetReceivesFrameCalls(false); }

  bool SoundEnabled = true;
  bool HapticsEnabled = true;
  // False keeps the game silent whatever the player chose (bots, tests).
  bool allowSound = true;
  static int PaletteIndex() { return _paletteIndex; }

  ToggleSlider* soundToggle = nullptr;
  ToggleSlider* hapticToggle = nullptr;
  PaletteManager* paletteManager = nullptr;
  std::vector<Palette> palettes{Palette::Builtin().begin(), Palette::Builtin().end()};
  std::array<PaletteItems, 4> paletteItems{};
  engine::GameObject* gradientBGObj = nullptr;
  GradientBackground* gradientBG = nullptr;
  GradientBackground* gradientBG2 = nullptr;
  GradientBackground* wipeBG = nullptr;
  // Opens the rules popup / the legal dialog; a log line until they are set.
  std::function<void()> howToPlay;
  std::function<void()> openLegal;
  // Told after every palette change (the panel's selection box follows it).
  std::function<void(int)> onPaletteChanged;

  void PressHowToPlayButton();
  void PressSoundButton();
  void PressHapticsButton();
  void PressPaletteButton(int index);
  void OpenLegalDialog();
  void LoadSettings();
  void SetPaletteIndex(int index);

  // The first-start palette the test tag asks for.
  static int TagPalette();
  // The built-in palette the stored setting names (the test group's when none is stored), for
  // what is shown before the settings manager exists (the window's first frame).
  static const Palette& StoredPalette();
  static void Reset() { _paletteIndex = 0; }

 protected:
  void Start() override { LoadSettings(); }

 private:
  void ApplySwitches();
  static inline int _paletteIndex = 0;
};

}  // namespace game
