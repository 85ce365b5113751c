#pragma once
// A test screen's seven buttons, one per haptic type, for feeling each pattern on a device.
#include "engine/Component.h"
#include "sdk/enginehelpers/Haptics.h"

namespace QIV::EngineHelpers {

class VibrationDemo : public engine::Component {
 public:
  VibrationDemo() { SetReceivesFrameCalls(false); }
  void PlaySoft() { Haptics::PlayHaptic(HapticType::Soft); }
  void PlayLight() { Haptics::PlayHaptic(HapticType::Light); }
  void PlayMedium() { Haptics::PlayHaptic(HapticType::Medium); }
  void PlayHeavy() { Haptics::PlayHaptic(HapticType::Heavy); }
  void PlayRigid() { Haptics::PlayHaptic(HapticType::Rigid); }
  void PlayDouble() { Haptics::PlayHaptic(HapticType::Double); }
  void PlayError() { Haptics::PlayHaptic(HapticType::Error); }
};

}  // namespace QIV::EngineHelpers
