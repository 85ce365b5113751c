/*
 * Recolours the label's outline and leaves its fill alone; a null label is skipped.
 */
#include "game/palette/PaletteSetterTextOutline.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterTextOutline::UpdatePalette(const Palette& cPalette) {
  if (text) text->outlineColor = cPalette.GetColor(paletteColor);
}

}  // namespace game
