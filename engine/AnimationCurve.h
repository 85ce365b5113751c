#pragma once
// Keyframes with in/out tangents evaluated as cubic Hermite segments; outside the keys the curve
// holds its end values. Used by puffers, movers and text reveals.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value);

  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return _keys; }
  bool Empty() const { return _keys.empty(); }

 private:
  std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace engine
