#pragma once
// Vibration by type. Desktop has no motor: requests are counted (tests read them) and logged at
// debug level; a phone build forwards them to the platform.
#include "sdk/enginehelpers/HapticType.h"

namespace QIV::EngineHelpers {

class Haptics {
 public:
  static void PlayHaptic(HapticType type);
  static void SetEnabled(bool enabled) { _enabled = enabled; }
  static bool Enabled() { return _enabled; }
  static int PlayedCount(HapticType type);
  static void ResetForTesting();

 private:
  static inline bool _enabled = true;
  static inline int _counts[7] = {};
};

}  // namespace QIV::EngineHelpers
