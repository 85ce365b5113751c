#include "engine/sdl/SdlVirtualController.h"

#include <SDL.h>

namespace engine {

namespace {

int SdlButton(PadButton b) {
  switch (b) {
    case PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

}  // namespace

SdlVirtualController::SdlVirtualController() {
  _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!_subsystem) return;
  _device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
  if (_device >= 0) _joystick = SDL_JoystickOpen(_device);
}

SdlVirtualController::~SdlVirtualController() {
  Unplug();
  if (_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlVirtualController::Set(PadButton button, bool down) {
  if (_joystick) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(_joystick), SdlButton(button), down ? 1 : 0);
}

void SdlVirtualController::SetStick(int x, int y) {
  if (!_joystick) return;
  auto* j = static_cast<SDL_Joystick*>(_joystick);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
}

void SdlVirtualController::Unplug() {
  if (!_joystick) return;
  SDL_JoystickClose(static_cast<SDL_Joystick*>(_joystick));
  _joystick = nullptr;
  SDL_JoystickDetachVirtual(_device);
  _device = -1;
}

}  // namespace engine
