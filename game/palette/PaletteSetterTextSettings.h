#pragma once
// Colours a label with one settings-screen colour at a fixed transparency.
#include "engine/TextRenderer.h"
#include "game/palette/PaletteSetter.h"
#include "game/palette/PaletteSettingsUIColor.h"

namespace game {

class PaletteSetterTextSettings : public PaletteSetter {
 public:
  engine::TextRenderer* text = nullptr;
  PaletteSettingsUIColor paletteColor = PaletteSettingsUIColor::Text;
  float defaultAlpha = 1;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
