#pragma once
// Moves its object by curves of the aspect ratio: x = xCurve(aspect) clamped to clampX when useX,
// else the x it stood at when created; y likewise. Local position by default, else world.
#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace QIV::EngineHelpers {

class AspectRatioPositioner : public AspectRatioFitting {
 public:
  bool useLocalPosition = true;
  bool useX = false;
  engine::AnimationCurve xCurve = engine::AnimationCurve::Constant(0);
  engine::Vec2 clampX{-999, 999};
  bool useY = false;
  engine::AnimationCurve yCurve = engine::AnimationCurve::Constant(0);
  engine::Vec2 clampY{-999, 999};

  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Start() override { Remember(); }

 private:
  void Remember();
  bool _remembered = false;
  float _baseX = 0, _baseY = 0;
};

}  // namespace QIV::EngineHelpers
