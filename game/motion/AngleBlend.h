#pragma once
// Rotations here are angles about the view axis. Blending two of them the way a normalised
// quaternion blend would means taking the shorter arc; non-finite input gives the target so a bad
// angle never spreads NaN into a transform.
#include <cmath>

namespace game {

// The angle in (-180, 180] equal to `degrees` modulo 360.
inline float WrapAngle180(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

// From `from` towards `to` by t (0..1) along the shorter arc.
inline float BlendAngle(float from, float to, float t) {
  if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(t)) return std::isfinite(to) ? to : 0;
  const float delta = WrapAngle180(to - from);
  return from + delta * t;
}

}  // namespace game
