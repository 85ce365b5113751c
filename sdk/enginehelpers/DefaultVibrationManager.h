#pragma once
// Desktop haptics: a connected game controller rumbles (strength and length per type); without
// one, each request is a debug log line.
#include "sdk/enginehelpers/HapticType.h"
#include "sdk/enginehelpers/IVibrationManager.h"

namespace QIV::EngineHelpers {

class DefaultVibrationManager : public IVibrationManager {
 public:
  DefaultVibrationManager();
  void PlaySoft() override { Play(HapticType::Soft); }
  void PlayLight() override { Play(HapticType::Light); }
  void PlayMedium() override { Play(HapticType::Medium); }
  void PlayHeavy() override { Play(HapticType::Heavy); }
  void PlayRigid() override { Play(HapticType::Rigid); }
  void PlayDouble() override { Play(HapticType::Double); }
  void PlayError() override { Play(HapticType::Error); }

 private:
  void Play(HapticType type);
};

}  // namespace QIV::EngineHelpers
