#pragma once
// Rumbles the first connected game controller. The controller subsystem starts and the
// controller is opened on the first request
// and again after it was unplugged, so the game starts fine with none.
#include "engine/Rumble.h"

namespace engine {

class SdlRumbleDevice : public RumbleDevice {
 public:
  SdlRumbleDevice();
  ~SdlRumbleDevice() override;
  SdlRumbleDevice(const SdlRumbleDevice&) = delete;
  SdlRumbleDevice& operator=(const SdlRumbleDevice&) = delete;
  bool Play(float low, float high, int milliseconds) override;

 private:
  bool Open();
  void* _controller = nullptr;
  bool _subsystem = false;
  bool _triedSubsystem = false;
};

}  // namespace engine
