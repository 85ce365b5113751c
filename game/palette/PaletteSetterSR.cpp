#include "game/palette/PaletteSetterSR.h"

#include "game/palette/Palette.h"

namespace game {

void PaletteSetterSR::UpdatePalette(const Palette& cPalette) {
  if (!sr) return;
  sr->color = cPalette.GetColor(paletteColor);
  sr->color.a *= defaultAlpha;
}

}  // namespace game
