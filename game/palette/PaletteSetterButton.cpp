/*
 * Applies one palette colour, chosen by dark or light mode, to an optional image and an optional
 * button.
 */
#include "game/palette/PaletteSetterButton.h"

#include "engine/SpriteRenderer.h"
#include "game/palette/Palette.h"

namespace game {

void PaletteSetterButton::UpdatePalette(const Palette& cPalette) {
  engine::Color c = cPalette.GetColor(cPalette.isDarkMode ? darkPaletteColor : lightPaletteColor);
  c.a *= alphaMult;
  if (image) image->color = c;
  if (!button) return;
  button->normalColor = button->highlightedColor = button->selectedColor = button->disabledColor = c;
  // Pressing shows through alpha alone: an alpha of 1 drops to 0.9.
  button->pressedColor = {c.r, c.g, c.b, c.a * 0.9f};
  button->colorMultiplier = 2;
  button->fadeDuration = 0.1f;
}

}  // namespace game
