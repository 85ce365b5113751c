/*
 * Scales the band from the viewport width it would have at scale 1, then reports the height that
 * scale gives.
 */
#include "sdk/enginehelpers/aspectratio/ARUIComp_XFlusher.h"

#include <cmath>

#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

namespace QIV::EngineHelpers {

void ARUIComp_XFlusher::UpdateSize(float, float& viewportYSize) {
  const float a = AspectRatioExtensionMethods::WorldSizeXToViewportSizeX(MainCam(), baseEngineUnitScale.x);
  if (!std::isfinite(a) || a <= 0) {  // a band with no width cannot be scaled to the screen's
    viewportYSize = 0;
    return;
  }
  // A band covering 0.5 of the width with padding 0.1 gets scale 1.8 and covers 0.9.
  const float scale = (1 - xPadding) / a;
  transform().localScale = {scale, scale, scale};
  viewportYSize = AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(MainCam(), scale * baseEngineUnitScale.y);
}

}  // namespace QIV::EngineHelpers
