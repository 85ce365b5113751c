#include "sdk/enginehelpers/Haptics.h"

#include "engine/Log.h"

namespace QIV::EngineHelpers {

void Haptics::PlayHaptic(HapticType type) {
  if (!_enabled) return;
  const int i = static_cast<int>(type);
  if (i < 0 || i > 6) {
    engine::Log::Error("Haptics", "hapticType out of range");
    return;
  }
  ++_counts[i];
  static const char* kNames[] = {"Soft", "Light", "Medium", "Heavy", "Rigid", "Double", "Error"};
  engine::Log::Debug("Haptics", kNames[i]);
}

int Haptics::PlayedCount(HapticType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i <= 6 ? _counts[i] : 0;
}

void Haptics::ResetForTesting() {
  _enabled = true;
  for (int& c : _counts) c = 0;
}

}  // namespace QIV::EngineHelpers
