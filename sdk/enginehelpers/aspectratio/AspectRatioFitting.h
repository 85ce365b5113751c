#pragma once
// Base of the fitting components: a scene component that registers with the aspect-ratio manager
// when created and leaves its lists when destroyed. Builders set a component's fields after adding
// it, so which list it is fitted in (lateUpdate) and whether it is fitted by the manager at all
// (registerOnAwake, where a component offers it) are read at every fit, not at creation.
//
// "At creation" steps that depend on configured fields (an aligner's first placement, a
// positioner remembering where it stood) run at the component's Start, or at its first fit when
// that comes earlier.
#include "engine/Component.h"
#include "sdk/enginehelpers/aspectratio/IAspectRatioChanger.h"

namespace engine {
class Camera;
}

namespace QIV::EngineHelpers {

class AspectRatioFitting : public engine::Component, public IAspectRatioChanger {
 public:
  AspectRatioFitting() { SetReceivesFrameCalls(false); }
  bool lateUpdate = false;
  bool registerOnAwake = true;

  virtual bool FitsLate() const { return lateUpdate; }
  virtual bool FittedByManager() const { return registerOnAwake; }

 protected:
  // The main camera (the scene's one camera).
  engine::Camera& MainCam() const;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace QIV::EngineHelpers
