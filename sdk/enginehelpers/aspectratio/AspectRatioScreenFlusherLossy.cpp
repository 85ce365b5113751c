/*
 * Sizes a sprite from the camera's visible width, dividing out its world scale in x but only its
 * local scale in y, so a parent's y scale still affects the drawn height.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusherLossy.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

void AspectRatioScreenFlusherLossy::SetYSize(float size) {
  ySize = size;
  UpdateAspectRatio(AspectRatioManager::IsTablet());
}

void AspectRatioScreenFlusherLossy::UpdateAspectRatio(bool) {
  if (!sr) return;
  const engine::Camera& cam = MainCam();
  const float w = std::max(minXSize, cam.Aspect() * cam.orthographicSize * 2);
  const float scaleX = sr->transform().lossyScale().x;
  const float localY = sr->transform().localScale.y;
  // A negative scale also takes the 0.2 fallback. With w 6 and scale 2 the width is 6 / 2 + 0.2 =
  // 3.2.
  sr->size.x = std::isfinite(scaleX) && scaleX >= 0.001f ? w / scaleX + 0.2f : 0.2f;
  sr->size.y = std::isfinite(localY) && std::fabs(localY) >= 0.001f ? ySize / localY : ySize;
}

}  // namespace QIV::EngineHelpers
