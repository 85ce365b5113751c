#pragma once
// Vibration by type. The platform's vibration manager is made lazily, on the first haptic that is
// actually played, so a player with haptics off never creates one. Requests are also counted per
// type (tests and tools read them).
#include <functional>
#include <memory>

#include "sdk/enginehelpers/HapticType.h"
#include "sdk/enginehelpers/IVibrationManager.h"

namespace QIV::EngineHelpers {

class Haptics {
 public:
  using Factory = std::function<std::unique_ptr<IVibrationManager>()>;

  // A value outside HapticType logs one error naming "hapticType" and plays nothing.
  static void PlayHaptic(HapticType hapticType);
  static void SetEnabled(bool hapticsEnabled) { _hapticsEnabled = hapticsEnabled; }
  static bool Enabled() { return _hapticsEnabled; }
  static void CheckForInitialization();
  static bool IsInitialized() { return _isInitialized; }

  // What CheckForInitialization builds: the platform's manager unless a test swaps it.
  static void SetFactory(Factory factory);
  static int PlayedCount(HapticType type);
  static void Reset();

 private:
  static inline bool _isInitialized = false;
  static inline bool _hapticsEnabled = true;
  static inline std::unique_ptr<IVibrationManager> _vibrationManager;
  static inline Factory _factory;
  static inline int _counts[7] = {};
};

}  // namespace QIV::EngineHelpers
