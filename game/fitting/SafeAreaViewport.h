#pragma once
// Keeps the camera inside the screen's safe area (notches, home indicators), so every fitter and
// layout works within what the player can see. Runs before the fitters each frame.
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class SafeAreaViewport : public engine::Component {
 public:
  int ExecutionOrder() const override { return -90; }
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void Update() override;

 private:
  engine::Rect _last{-1, -1, -1, -1};
  int _w = 0, _h = 0;
};

}  // namespace game
