/*
 * Evaluates one curve per axis at the manager's last fitted aspect and uses the remembered start
 * coordinate for an axis that is switched off. The start point is captured once, by Start or by
 * the first fit, whichever comes first.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioPositioner.h"

#include <algorithm>

#include "engine/Transform.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

namespace {
// A clamp whose bounds came in the wrong order still clamps, instead of being undefined.
float Clamp(float v, engine::Vec2 range) {
  return std::clamp(v, std::min(range.x, range.y), std::max(range.x, range.y));
}
}  // namespace

// Runs before a fit writes anything: captured later, the base would be an already fitted position.
void AspectRatioPositioner::Remember() {
  if (_remembered) return;
  _remembered = true;
  const engine::Vec3 p = useLocalPosition ? transform().localPosition : transform().position();
  _baseX = p.x;
  _baseY = p.y;
}

void AspectRatioPositioner::UpdateAspectRatio(bool) {
  Remember();
  const float aspect = AspectRatioManager::Aspect();
  const float x = useX ? Clamp(xCurve.Evaluate(aspect), clampX) : _baseX;
  const float y = useY ? Clamp(yCurve.Evaluate(aspect), clampY) : _baseY;
  if (useLocalPosition) {
    // z is set to 0 at each fit, whatever it was before.
    transform().localPosition = {x, y, 0};
  } else {
    transform().SetPosition({x, y, 0});
  }
}

}  // namespace QIV::EngineHelpers
