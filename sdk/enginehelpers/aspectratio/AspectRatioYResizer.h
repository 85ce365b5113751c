#pragma once
// Sets its flusher's height by a curve of the aspect ratio (at least 0.01), then lets it re-size.
#include "engine/AnimationCurve.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace QIV::EngineHelpers {

class AspectRatioScreenFlusher;

class AspectRatioYResizer : public AspectRatioFitting {
 public:
  AspectRatioScreenFlusher* flusher = nullptr;
  engine::AnimationCurve ySize = engine::AnimationCurve::Constant(1);

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
