#pragma once
// Swings its object about the view axis: baseAngle + amplitude * sin(frequency * game time).
#include "engine/Component.h"

namespace game {

class SineRotator : public engine::Component {
 public:
  float baseAngle = 0;
  float frequency = 90;  // degrees of the sine per second
  float amplitude = 10;  // degrees

 protected:
  void Update() override;
};

}  // namespace game
