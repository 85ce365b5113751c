#pragma once
// Breathes its object's uniform scale: basesCale + amplitude * sin(frequency * game time).
#include "engine/Component.h"

namespace game {

class SineLightGlow : public engine::Component {
 public:
  float basesCale = 1;
  float frequency = 120;  // degrees of the sine per second
  float amplitude = 0.05f;

 protected:
  void Update() override;
};

}  // namespace game
