#pragma once
// Window coordinates as an outside driver uses them: origin top-left, in the window's points (a
// mouse driver's units; pixels in a headless run), whatever the drawable's pixel density or the
// size the window has since taken.
#include "engine/Math.h"

namespace engine {
class Scene;
}

namespace tilestack {

class WindowPoints {
 public:
  WindowPoints(const engine::Scene& scene, float pointsPerPixel) : _scene(scene), _pointsPerPixel(pointsPerPixel) {}

  engine::Vec2 FromWorld(engine::Vec2 world) const;
  // The box's top-left corner and size.
  engine::Rect FromWorld(const engine::Rect& world) const;
  // The drawable's pixel (origin bottom-left) under a window point.
  engine::Vec2 ToScreen(engine::Vec2 window) const;

 private:
  const engine::Scene& _scene;
  float _pointsPerPixel;
};

}  // namespace tilestack
