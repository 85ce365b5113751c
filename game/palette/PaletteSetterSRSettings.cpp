/*
 * Tints the sprite through the GetColor overload chosen by the settings-screen enum.
 */
#include "game/palette/PaletteSetterSRSettings.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterSRSettings::UpdatePalette(const Palette& cPalette) {
  if (sr) sr->color = cPalette.GetColor(paletteColor);
}

}  // namespace game
