#pragma once
// An on/off switch: the knob slides to the right (on) or left (off), its top rises a little when
// on, and the backdrop and knob accent take the palette colours of the state: the accent when on,
// muted greys when off, so on reads as on in every palette. The knob top's mover sizes it back to
// scale 1 as it moves, so its art is scaled on a child, never on the moved object.
#include "engine/Component.h"
#include "game/palette/PaletteColor.h"

namespace game {

class Mover;
class PaletteSetterSR;

class ToggleSlider : public engine::Component {
 public:
  static constexpr PaletteColor OnColor = PaletteColor::Accent;
  static constexpr PaletteColor OffColor = PaletteColor::LightGray;
  static constexpr PaletteColor OffKnobColor = PaletteColor::NeutralGray;

  ToggleSlider() { SetReceivesFrameCalls(false); }
  Mover* knobMover = nullptr;
  Mover* knobTopMover = nullptr;
  float toggleDistance = 0.3f;
  PaletteSetterSR* backdrop = nullptr;
  PaletteSetterSR* knobAccent = nullptr;

  void SetAsActive(bool isActive);

 private:
  bool _on = false;
};

}  // namespace game
