#pragma once
// Colours a label with one palette colour at a fixed transparency.
#include "engine/TextRenderer.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterText : public PaletteSetter {
 public:
  engine::TextRenderer* text = nullptr;
  PaletteColor paletteColor = PaletteColor::Primary;
  float defaultAlpha = 1;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
