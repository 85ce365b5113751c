#pragma once
// Colours a sprite with one settings-screen colour.
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteSetter.h"
#include "game/palette/PaletteSettingsUIColor.h"

namespace game {

class PaletteSetterSRSettings : public PaletteSetter {
 public:
  engine::SpriteRenderer* sr = nullptr;
  PaletteSettingsUIColor paletteColor = PaletteSettingsUIColor::Background;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
