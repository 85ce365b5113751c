#pragma once
// Holds the current palette and tells every registered palette setter when it changes. One manager
// per scene; the setter list is process-wide and outlives scenes, so a setter unregisters itself
// before it goes (TileDisplay does this in OnDestroy).
//
// Until a manager exists, CurrentPalette() is Palette::Default(), so displays built in tools and
// tests colour themselves sensibly without a scene manager.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "game/palette/IPaletteSetter.h"
#include "game/palette/Palette.h"

namespace game {

class PaletteManager : public engine::Component {
 public:
  PaletteManager() = default;
  explicit PaletteManager(const Palette& defaultPalette_) : defaultPalette(defaultPalette_) {}
  // Scenes free objects without a destruction pass; the manager must not outlive its scene.
  ~PaletteManager() override;

  Palette defaultPalette = Palette::Default();
  Palette currentPalette = Palette::Default();
  bool defaultToLightMode = true;  // kept for configuration; not consulted
  // Refits the screen after a recolouring (the aspect-ratio manager's job); optional.
  std::function<void()> arManager;

  static bool Exists();
  static PaletteManager* Main();
  static const Palette& CurrentPalette();
  static void RegisterPaletteSetter(IPaletteSetter* registeredObject);
  static void UnregisterPaletteSetter(IPaletteSetter* registeredObject);
  static size_t SetterCount();
  // Number k of the board's twelve-colour cycle in the current palette.
  static engine::Color GetPaletteTileColor(int32_t tileColorIndex);

  void SetPalette(const Palette& p);
  // Camera background, then every setter in registration order, then one refit. isLight is not
  // consulted.
  void UpdatePalette(bool isLight);

  // Forgets the manager and every registered setter.
  static void Reset();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
