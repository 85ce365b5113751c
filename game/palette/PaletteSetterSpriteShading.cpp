/*
 * Picks the sprite's image by the palette's flat-shading flag, whatever the dark-mode flag says.
 */
#include "game/palette/PaletteSetterSpriteShading.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterSpriteShading::UpdatePalette(const Palette& cPalette) {
  if (sr) sr->sprite = cPalette.flatShaded ? flatImage : shadedImage;
}

}  // namespace game
