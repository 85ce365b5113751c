#pragma once
// Colours a sprite with one palette colour, at defaultAlpha (a veil keeps its translucency in
// every palette, as PaletteSetterText does).
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterSR : public PaletteSetter {
 public:
  engine::SpriteRenderer* sr = nullptr;
  PaletteColor paletteColor = PaletteColor::Primary;
  float defaultAlpha = 1;
  void SetPaletteColor(PaletteColor p) {
    paletteColor = p;
    Refresh();
  }
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
