#pragma once
// Takes the tablet's or the phone's placement: position and rotation (local or world, each only
// when asked for) and local scale.
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"
#include "sdk/enginehelpers/aspectratio/CustomTransform.h"

namespace QIV::EngineHelpers {

class AspectRatioTransform : public AspectRatioFitting {
 public:
  bool updatePosition = true;
  bool updateRotation = false;
  bool updateScale = false;
  CustomTransform phoneTransform;
  CustomTransform tabletTransform;

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
