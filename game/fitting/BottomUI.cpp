#include "game/fitting/BottomUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

namespace game {

using QIV::EngineHelpers::AspectRatioExtensionMethods;

void BottomUI::UpdateAspectRatio(bool) { TrySetAspect(baseScale, true); }

void BottomUI::TrySetAspect(float scale, bool retry) {
  const engine::Camera& cam = MainCam();
  float g = std::isfinite(scale) ? std::max(scale, ScaleFloor) : 1.0f;
  transform().localScale = {g, g, g};
  const float L = cam.ViewportToWorldPoint({sideViewportPadding, 0}).x;
  const float settingsX = -(g * settingsIconSize / 2) - (L + sideWorldPadding);
  const float R = cam.ViewportToWorldPoint({1, 0}).x;
  const float W = AspectRatioExtensionMethods::ViewportSizeXToWorldSizeX(cam, 1);
  float a = W - 2 * (R - settingsX);
  if (a < minRectX && retry && minRectX > 0) {
    TrySetAspect(std::max({minGlobalScale, ScaleFloor, g * a / minRectX}), false);
    return;
  }
  a = std::max(0.0f, std::min(a, maxRectX));
  _scale = g;
  _rectX = a;
  const float x0 = cam.ViewportToWorldPoint({0, 0}).x;
  float c = x0 + a / 2;
  // A screen wider than tall (a desktop window, full screen) has the bar centred under the hand
  // and the gear just beside it, instead of the bar in the left corner and the gear at the far
  // right edge; phones and tablets keep the layout above.
  float gearX = settingsX;
  if (cam.Aspect() > 1) {
    c = (x0 + R) / 2;
    gearX = std::min(settingsX, c + a / 2 + sideWorldPadding + g * settingsIconSize * WideGearGap);
  }
  _rectCentre = c;
  for (engine::SpriteRenderer* sr : {bgSR, coverSR}) {
    if (!sr) continue;
    sr->size = {(a + bgOverhang) / g, bgSRYHeight};
    const engine::Vec3 p = sr->transform().position();
    sr->transform().SetPosition({c - bgOverhang / 2, p.y, p.z});
  }
  if (settingsButton) {
    const engine::Vec3 p = settingsButton->position();
    settingsButton->SetPosition({gearX, p.y, 0});
  }
  engine::Transform* middle = powerupButtons[1];
  if (!middle) return;
  const float y1 = middle->position().y;
  const float e = g * iconSize / 2 + (a - 3 * g * iconSize) / 3;
  middle->SetPosition({c, y1, 0});
  if (powerupButtons[0]) powerupButtons[0]->SetPosition({c - e, y1, 0});
  if (powerupButtons[2]) powerupButtons[2]->SetPosition({c + e, y1, 0});
}

void BottomUI::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  const float bottom = transform().position().y;
  out.push_back({"band", "BottomBar", {_rectCentre - _rectX / 2, bottom, _rectX, bgSRYHeight * _scale}, true});
}

}  // namespace game
