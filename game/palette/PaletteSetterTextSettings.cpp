/*
 * Takes red, green and blue from the palette but alpha from defaultAlpha, dropping the palette
 * colour's own alpha.
 */
#include "game/palette/PaletteSetterTextSettings.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterTextSettings::UpdatePalette(const Palette& cPalette) {
  if (!text) return;
  const engine::Color c = cPalette.GetColor(paletteColor);
  text->color = {c.r, c.g, c.b, defaultAlpha};
}

}  // namespace game
