#pragma once
// An on/off switch: the knob slides to the right (on) or left (off), its top rises a little when
// on, and the backdrop and knob accent take the palette colours of the state.
#include "engine/Component.h"

namespace game {

class Mover;
class PaletteSetterSR;

class ToggleSlider : public engine::Component {
 public:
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
