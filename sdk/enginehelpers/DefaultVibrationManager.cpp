#include "sdk/enginehelpers/DefaultVibrationManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Rumble.h"

namespace QIV::EngineHelpers {
namespace {

struct Feel {
  const char* name;
  float low, high;
  int milliseconds;
};

// Short and light for taps, longer and low for weight; a phone's patterns, roughly, on two motors.
constexpr Feel kFeels[] = {
    {"Soft", 0.15f, 0.0f, 25}, {"Light", 0.0f, 0.35f, 20},  {"Medium", 0.35f, 0.35f, 35}, {"Heavy", 0.8f, 0.3f, 60},
    {"Rigid", 0.0f, 0.8f, 25}, {"Double", 0.6f, 0.6f, 120}, {"Error", 1.0f, 0.2f, 200},
};

}  // namespace

DefaultVibrationManager::DefaultVibrationManager() {
  engine::Log::Info("Haptics", "Creating Default [PC/Mac] Vibration Manager");
}

void DefaultVibrationManager::Play(HapticType type) {
  const Feel& f = kFeels[static_cast<int>(type)];
  if (!engine::Rumble::Play(f.low, f.high, f.milliseconds)) {
    engine::Log::Debug("Haptics", std::string("haptic ") + f.name + " (no controller to rumble)");
  }
}

}  // namespace QIV::EngineHelpers
