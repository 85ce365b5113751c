/*
 * Takes the visible world width from the camera and divides it by the scales that multiply the
 * sprite's size when it is drawn. SetYSize runs the same fit at once, outside the manager's pass.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusher.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

namespace {
constexpr float kTiny = 0.001f;
// NaN and infinity fail as well as tiny values; a negative (mirrored) scale passes.
bool Usable(float divisor) { return std::isfinite(divisor) && std::fabs(divisor) >= kTiny; }
}  // namespace

void AspectRatioScreenFlusher::SetYSize(float size) {
  ySize = std::max(size, 0.01f);
  UpdateAspectRatio(AspectRatioManager::IsTablet());
}

void AspectRatioScreenFlusher::UpdateAspectRatio(bool) {
  if (!sr) return;
  const engine::Camera& cam = MainCam();
  // orthographicSize is half the visible height: size 5 at aspect 0.5 shows 0.5 * 5 * 2 = 5 units
  // across.
  const float w = std::max(minXSize, cam.Aspect() * cam.orthographicSize * 2);
  engine::Vec2 size = sr->size;
  if (flushY) {
    const engine::Vec2 scale = sr->transform().lossyScale();
    // The manager's aspect is -1 until its first fit, and SetYSize can be called before that, so
    // the camera's own aspect stands in.
    const float aspect = AspectRatioManager::Aspect() > 0 ? AspectRatioManager::Aspect() : cam.Aspect();
    if (Usable(scale.x)) size.x = w / scale.x;
    if (Usable(scale.y) && Usable(aspect)) size.y = w / aspect / scale.y;
  } else {
    const float ownScaleX = transform().lossyScale().x;
    const float localScaleY = sr->transform().localScale.y;
    if (Usable(ownScaleX)) size.x = xPadding + w / ownScaleX;
    if (Usable(localScaleY)) size.y = ySize / localScaleY;
    if (altSR) altSR->size.x = size.x;
  }
  sr->size = size;
}

}  // namespace QIV::EngineHelpers
