#pragma once
// Colours a label's outline with one palette colour (labels drawn over the board keep a rim of
// the background so they stay legible over tiles).
#include "engine/TextRenderer.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterTextOutline : public PaletteSetter {
 public:
  engine::TextRenderer* text = nullptr;
  PaletteColor paletteColor = PaletteColor::Background;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
