/*
 * Scales from baseScale rather than the current scale, so repeated fits do not compound.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioZoomer.h"

#include <algorithm>

#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

void AspectRatioZoomer::UpdateAspectRatio(bool) {
  const float v = scaleCurve.Evaluate(AspectRatioManager::Aspect());
  // std::clamp is undefined when its bounds are reversed, so they are ordered first.
  const float k = std::clamp(v, std::min(minScale, maxScale), std::max(minScale, maxScale));
  transform().localScale = baseScale * k;
}

}  // namespace QIV::EngineHelpers
