#pragma once
// Colours a sprite with one palette colour.
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterSR : public PaletteSetter {
 public:
  engine::SpriteRenderer* sr = nullptr;
  PaletteColor paletteColor = PaletteColor::Primary;
  void SetPaletteColor(PaletteColor p) {
    paletteColor = p;
    Refresh();
  }
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
