#include "game/settings/ToggleSlider.h"

#include "game/motion/Mover.h"
#include "game/palette/PaletteSetterSR.h"

namespace game {

void ToggleSlider::SetAsActive(bool isActive) {
  _on = isActive;
  if (knobMover) knobMover->SetPosition({isActive ? toggleDistance : -toggleDistance, 0, 0}, false, false);
  if (knobTopMover) knobTopMover->SetPosition(isActive ? engine::Vec3{0, 0.036f, 0} : engine::Vec3{0, 0, 0}, false, true);
  // On in the palette's accent, off in its muted greys: Secondary on was a pale pill (white on white
  // in Paper) beside a heavy Primary off, so off looked the more active.
  if (backdrop) backdrop->SetPaletteColor(isActive ? OnColor : OffColor);
  if (knobAccent) knobAccent->SetPaletteColor(isActive ? OnColor : OffKnobColor);
}

}  // namespace game
