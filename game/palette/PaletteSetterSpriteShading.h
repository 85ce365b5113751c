#pragma once
// Swaps a sprite for its flat or shaded image.
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteSetterSpriteShading : public PaletteSetter {
 public:
  engine::SpriteRenderer* sr = nullptr;
  engine::Sprite flatImage;
  engine::Sprite shadedImage;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
