#pragma once
// A placement for one class of screen: position, rotation (degrees about z) and scale, local or
// world.
#include "engine/Math.h"

namespace QIV::EngineHelpers {

struct CustomTransform {
  bool LocalValues = true;
  engine::Vec3 Position{0, 0, 0};
  engine::Vec3 Rotation{0, 0, 0};  // Euler degrees; this 2-D world turns about z only
  engine::Vec3 Scale{1, 1, 1};
};

}  // namespace QIV::EngineHelpers
