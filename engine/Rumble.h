#pragma once
// The vibration motor of a connected game controller, when the backend has one. The window
// backend installs a device; without one (headless, no controller) Play answers false.
#include <memory>

namespace engine {

class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  // Strengths 0..1 for the low and high frequency motors. False when no controller answers.
  virtual bool Play(float low, float high, int milliseconds) = 0;
};

class Rumble {
 public:
  static void SetDevice(std::unique_ptr<RumbleDevice> device);
  static bool Play(float low, float high, int milliseconds);
  static void Reset();
};

}  // namespace engine
