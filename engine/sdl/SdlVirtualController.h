#pragma once
// A game controller that exists only in software (SDL's virtual joystick, in the standard
// controller layout): plugged in on construction, pulled out on Unplug or destruction. Test
// drivers press its buttons and push its stick to drive the game as a player's controller would.
#include "engine/Input.h"

namespace engine {

class SdlVirtualController {
 public:
  // Starts SDL's controller subsystem for itself; Plugged() says whether that and the attach worked.
  SdlVirtualController();
  ~SdlVirtualController();
  SdlVirtualController(const SdlVirtualController&) = delete;
  SdlVirtualController& operator=(const SdlVirtualController&) = delete;

  bool Plugged() const { return _joystick != nullptr; }
  void Set(PadButton button, bool down);
  // The left stick, -32768..32767 per axis (y grows downwards).
  void SetStick(int x, int y);
  void Unplug();

 private:
  void* _joystick = nullptr;
  int _device = -1;
  bool _subsystem = false;
};

}  // namespace engine
