/*
 * Copies the placement chosen by screen class into the object's transform; a property whose flag
 * is off keeps its current value.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioTransform.h"

#include "engine/Transform.h"

namespace QIV::EngineHelpers {

void AspectRatioTransform::UpdateAspectRatio(bool isTablet) {
  const CustomTransform& c = isTablet ? tabletTransform : phoneTransform;
  engine::Transform& t = transform();
  if (c.LocalValues) {
    if (updatePosition) t.localPosition = c.Position;
    if (updateRotation) t.localRotation = c.Rotation.z;
  } else {
    if (updatePosition) t.SetPosition(c.Position);
    if (updateRotation) t.SetRotation(c.Rotation.z);
  }
  // Outside the branch on purpose of LocalValues: scale is written as local scale even for a world
  // placement.
  if (updateScale) t.localScale = c.Scale;
}

}  // namespace QIV::EngineHelpers
