#pragma once
// Scales its object by a curve of the aspect ratio: local scale = baseScale times
// scaleCurve(aspect) kept within minScale .. maxScale.
#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace QIV::EngineHelpers {

class AspectRatioZoomer : public AspectRatioFitting {
 public:
  float minScale = 0;
  engine::AnimationCurve scaleCurve = engine::AnimationCurve::Constant(1);
  float maxScale = 999;
  engine::Vec3 baseScale{1, 1, 1};

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
