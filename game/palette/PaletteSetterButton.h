#pragma once
// Colours a button's image and its state colours from the palette, with a dark-mode variant.
#include "engine/Math.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// The colours a button shows in each state and how it blends between them.
struct ButtonColorBlock {
  engine::Color normalColor, highlightedColor, pressedColor, selectedColor, disabledColor;
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class PaletteSetterButton : public PaletteSetter {
 public:
  engine::SpriteRenderer* image = nullptr;
  ButtonColorBlock* button = nullptr;
  PaletteColor lightPaletteColor = PaletteColor::Primary;
  PaletteColor darkPaletteColor = PaletteColor::Primary;
  float alphaMult = 1;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
