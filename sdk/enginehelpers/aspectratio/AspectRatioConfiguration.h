#pragma once
// How the camera is placed for one class of screen (phone or tablet). The curves take the
// screen's aspect ratio (width / height). CameraSize is the orthographic size, or the visible
// width in world units when the manager counts in engine units.
#include "engine/AnimationCurve.h"

namespace QIV::EngineHelpers {

struct AspectRatioConfiguration {
  float MaxRatio = 0.6f;  // the phone's: an aspect at or above it is a tablet
  engine::AnimationCurve CameraSize = engine::AnimationCurve::Constant(5);
  engine::AnimationCurve CameraX = engine::AnimationCurve::Constant(0);
  engine::AnimationCurve CameraY = engine::AnimationCurve::Constant(0);
  // Moves the camera so the content sits below a notch by the height of the unsafe top band.
  bool factorSafeArea = false;
};

}  // namespace QIV::EngineHelpers
