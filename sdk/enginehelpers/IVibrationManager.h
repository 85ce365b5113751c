#pragma once
// What a platform's vibration motor offers: one call per haptic type, in the type's order.
namespace QIV::EngineHelpers {

class IVibrationManager {
 public:
  virtual ~IVibrationManager() = default;
  virtual void PlaySoft() = 0;
  virtual void PlayLight() = 0;
  virtual void PlayMedium() = 0;
  virtual void PlayHeavy() = 0;
  virtual void PlayRigid() = 0;
  virtual void PlayDouble() = 0;
  virtual void PlayError() = 0;
};

}  // namespace QIV::EngineHelpers
