/*
 * Plays rumble through SDL, checking before each request that the held controller is still
 * attached and otherwise looking for another.
 */
#include "engine/sdl/SdlRumbleDevice.h"

#include <SDL.h>

#include <cstdint>

namespace engine {

SdlRumbleDevice::SdlRumbleDevice() = default;

SdlRumbleDevice::~SdlRumbleDevice() {
  // The controller must be closed while its subsystem is still running.
  if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
  if (_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlRumbleDevice::Open() {
  auto* c = static_cast<SDL_GameController*>(_controller);
  if (c && SDL_GameControllerGetAttached(c)) return true;
  if (c) SDL_GameControllerClose(c);
  _controller = nullptr;
  // Started on first use: a player who never feels a haptic never pays for the controller scan.
  if (!_triedSubsystem) {
    // Set before the attempt, so a failed start is not retried on later requests.
    _triedSubsystem = true;
    _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!_subsystem) return false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // A controller that fails to open leaves null, and the scan moves on.
    _controller = SDL_GameControllerOpen(i);
    if (_controller) return true;
  }
  return false;
}

bool SdlRumbleDevice::Play(float low, float high, int milliseconds) {
  if (!Open()) return false;
  // Strengths must lie in 0 to 1: 0.5 becomes 32767 of 65535.
  return SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller),
                                  static_cast<uint16_t>(low * 65535.0f), static_cast<uint16_t>(high * 65535.0f),
                                  static_cast<uint32_t>(milliseconds)) == 0;
}

}  // namespace engine
