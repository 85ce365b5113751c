#include "engine/sdl/SdlControllers.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return std::nullopt;
  }
}

}  // namespace

SdlControllers::~SdlControllers() {
  for (const Pad& p : _open) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
  if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlControllers::Start() {
  if (_started) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info("Controllers", std::string("no game controllers: ") + SDL_GetError());
    return false;
  }
  _started = true;
  // Controllers already plugged in arrive as added events too; opening twice is harmless.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
  return true;
}

void SdlControllers::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (std::any_of(_open.begin(), _open.end(), [instance](const Pad& p) { return p.instance == instance; })) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning("Controllers", std::string("cannot open a game controller: ") + SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(c);
  Log::Info("Controllers", std::string("connected ") + (name ? name : "a game controller"));
  _open.push_back({c, instance, {}});
}

void SdlControllers::Close(int instanceId) {
  const auto it = std::find_if(_open.begin(), _open.end(), [instanceId](const Pad& p) { return p.instance == instanceId; });
  if (it == _open.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
  _open.erase(it);
  Log::Info("Controllers", "a game controller was disconnected");
}

void SdlControllers::PollEvents(Input& input) {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0) Handle(e, input);
}

bool SdlControllers::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const auto b = ButtonOf(e.cbutton.button)) input.PushPadButton(*b);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = std::find_if(_open.begin(), _open.end(), [&e](const Pad& p) { return p.instance == e.caxis.which; });
      if (it == _open.end()) return true;
      std::optional<PadButton> b;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) b = it->stick.Feed(StickArrows::Axis::X, e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) b = it->stick.Feed(StickArrows::Axis::Y, e.caxis.value);
      if (b) input.PushPadButton(*b);
      return true;
    }
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
  }
}

}  // namespace engine
