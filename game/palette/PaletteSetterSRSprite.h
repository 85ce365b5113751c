#pragma once
// Swaps a sprite for its dark-mode or light-mode image.
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterSRSprite : public PaletteSetter {
 public:
  engine::SpriteRenderer* sr = nullptr;
  engine::Sprite darkModeImage;
  engine::Sprite lightModeImage;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
