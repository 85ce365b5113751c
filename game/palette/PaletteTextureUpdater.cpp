/*
 * Writes the palette colour into the material under key; with no material nothing happens.
 */
#include "game/palette/PaletteTextureUpdater.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteTextureUpdater::UpdatePalette(const Palette& cPalette) {
  if (material) material->SetColor(key, cPalette.GetColor(paletteColor));
}

}  // namespace game
