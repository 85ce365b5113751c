#include "game/fitting/AspectRatioBoardFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"

namespace game {

using QIV::EngineHelpers::AspectRatioExtensionMethods;

void AspectRatioBoardFitter::Awake() {
  _widthU = defaultX;
  _heightU = defaultY;
  AspectRatioFitting::Awake();
}

void AspectRatioBoardFitter::UpdateAspectRatio(bool) {
  if (maxParentX > 0 || maxParentY > 0) {
    float s = std::max(1.0f, growTo);
    if (maxParentX > 0 && _widthU > 0) s = std::min(s, maxParentX / _widthU);
    if (maxParentY > 0 && _heightU > 0) s = std::min(s, maxParentY / _heightU);
    if (!std::isfinite(s)) s = 1;
    s = std::max(minScale, std::min(maxScale, s));
    transform().localScale = {s, s, s};
    return;
  }
  const engine::Camera& cam = MainCam();
  const float a = AspectRatioExtensionMethods::ViewportSizeXToWorldSizeX(cam, maxXViewport);
  const float start = std::max(1.0f, growTo);
  float s = _widthU > 0 && a < _widthU * start ? a / _widthU : start;
  const float v = AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(cam, _heightU * s);
  // No room at all (a limit at or below 0) leaves the scale to minScale instead of turning it over.
  float maxY = maxYViewport;
  if (clearOfBanner) {
    maxY -= AspectRatioExtensionMethods::ScreenSizeYToViewportSizeY(
        cam, QIV::EngineHelpers::AspectRatioSafeAreaAligner::GetScreenYBannerHeight());
  }
  if (v > maxY && v > 0) s = maxY > 0 ? s * maxY / v : 0;
  if (!std::isfinite(s)) s = 1;
  s = std::max(minScale, std::min(maxScale, s));
  transform().localScale = {s, s, s};
}

}  // namespace game
