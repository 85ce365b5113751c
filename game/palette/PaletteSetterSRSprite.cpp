/*
 * Picks the sprite's image by the palette's dark-mode flag and leaves its tint alone.
 */
#include "game/palette/PaletteSetterSRSprite.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterSRSprite::UpdatePalette(const Palette& cPalette) {
  if (sr) sr->sprite = cPalette.isDarkMode ? darkModeImage : lightModeImage;
}

}  // namespace game
