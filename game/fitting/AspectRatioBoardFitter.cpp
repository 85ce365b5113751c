#include "game/fitting/AspectRatioBoardFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

namespace game {

using QIV::EngineHelpers::AspectRatioExtensionMethods;

void AspectRatioBoardFitter::Awake() {
  _widthU = defaultX;
  _heightU = defaultY;
  AspectRatioFitting::Awake();
}

void AspectRatioBoardFitter::UpdateAspectRatio(bool) {
  const engine::Camera& cam = MainCam();
  const float a = AspectRatioExtensionMethods::ViewportSizeXToWorldSizeX(cam, maxXViewport);
  float s = _widthU > 0 && a < _widthU ? a / _widthU : 1.0f;
  const float v = AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(cam, _heightU * s);
  // No room at all (a limit at or below 0) leaves the scale to minScale instead of turning it over.
  if (v > maxYViewport && v > 0) s = maxYViewport > 0 ? s * maxYViewport / v : 0;
  if (!std::isfinite(s)) s = 1;
  s = std::max(minScale, std::min(maxScale, s));
  transform().localScale = {s, s, s};
}

}  // namespace game
