/*
 * Gives the sprite the whole palette colour, alpha included; a null sprite is skipped.
 */
#include "game/palette/PaletteSetterSR.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterSR::UpdatePalette(const Palette& cPalette) {
  if (sr) sr->color = cPalette.GetColor(paletteColor);
}

}  // namespace game
