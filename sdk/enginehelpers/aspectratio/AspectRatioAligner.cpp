/*
 * Turns a viewport point into a position and writes it in the chosen space. Start places the
 * object with the plain alignment unless a fit came first, so it cannot undo a tablet placement.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioAligner.h"

#include "engine/Camera.h"
#include "engine/Transform.h"

namespace QIV::EngineHelpers {

engine::Vec2 AspectRatioAligner::Target(const ScreenAlignment& a) const {
  return MainCam().ViewportToWorldPoint(a.viewportPosition) + a.worldPositionOffset;
}

void AspectRatioAligner::Apply(const ScreenAlignment& a) {
  engine::Transform& t = transform();
  const engine::Vec3 current = useLocalPosition ? t.localPosition : t.position();
  engine::Vec2 target = Target(a);
  // The kept axis is read in the same space it is written to; with both flags set, x and y stay
  // put.
  if (xOnly) target.y = current.y;
  if (yOnly) target.x = current.x;
  if (useLocalPosition) {
    t.localPosition = {target.x, target.y, 0};
  } else {
    t.SetPosition({target.x, target.y, 0});
  }
}

void AspectRatioAligner::Start() {
  if (!_fitted) Apply(alignment);
}

void AspectRatioAligner::UpdateAspectRatio(bool isTablet) {
  _fitted = true;
  Apply(useCustomTabletSettings && isTablet ? customTabletAlignment : alignment);
}

}  // namespace QIV::EngineHelpers
