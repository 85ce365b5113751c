/*
 * Pushes one on/off state into whichever movers and palette setters are present; the state is
 * remembered even when none are.
 */
#include "game/settings/ToggleSlider.h"

#include "game/motion/Mover.h"
#include "game/palette/PaletteSetterSR.h"

namespace game {

void ToggleSlider::SetAsActive(bool isActive) {
  _on = isActive;
  // The travel is symmetric about zero: 0.3 gives x 0.3 or -0.3.
  if (knobMover) knobMover->SetPosition({isActive ? toggleDistance : -toggleDistance, 0, 0}, false, false);
  if (knobTopMover) knobTopMover->SetPosition(isActive ? engine::Vec3{0, 0.036f, 0} : engine::Vec3{0, 0, 0}, false, true);
  if (backdrop) backdrop->SetPaletteColor(isActive ? PaletteColor::Secondary : PaletteColor::Primary);
  if (knobAccent) knobAccent->SetPaletteColor(isActive ? PaletteColor::Accent : PaletteColor::Secondary);
}

}  // namespace game
