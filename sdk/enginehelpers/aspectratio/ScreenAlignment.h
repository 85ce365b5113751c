#pragma once
// A point of the viewport (0..1, origin bottom-left) and a world offset from it.
#include "engine/Math.h"

namespace QIV::EngineHelpers {

struct ScreenAlignment {
  engine::Vec2 viewportPosition{0.5f, 0.5f};
  engine::Vec2 worldPositionOffset{0, 0};
};

}  // namespace QIV::EngineHelpers
