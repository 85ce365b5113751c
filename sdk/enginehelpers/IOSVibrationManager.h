#pragma once
// iOS haptics: the native framework bridge is not part of this build; every call does nothing.
#include <string>

#include "sdk/enginehelpers/IVibrationManager.h"

namespace QIV::EngineHelpers {

class IOSFrameworkBridge {
 public:
  static void PlayHaptic(const std::string& hapticKey) { (void)hapticKey; }
};

class IOSVibrationManager : public IVibrationManager {
 public:
  void PlaySoft() override {}
  void PlayLight() override {}
  void PlayMedium() override {}
  void PlayHeavy() override {}
  void PlayRigid() override {}
  void PlayDouble() override {}
  void PlayError() override {}
};

}  // namespace QIV::EngineHelpers
