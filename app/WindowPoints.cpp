/*
 * Converts between world units, the drawable's pixels and window points; each conversion reads the
 * scene's current screen height to flip y, so results follow a resize.
 */
#include "app/WindowPoints.h"

#include <algorithm>

#include "engine/Scene.h"

namespace tilestack {

engine::Vec2 WindowPoints::FromWorld(engine::Vec2 world) const {
  const engine::Vec2 s = _scene.camera().WorldToScreenPoint(world);
  const float h = static_cast<float>(_scene.screen().height);
  return {s.x * _pointsPerPixel, (h - s.y) * _pointsPerPixel};
}

engine::Rect WindowPoints::FromWorld(const engine::Rect& world) const {
  const engine::Vec2 a = FromWorld(engine::Vec2{world.x, world.y});
  const engine::Vec2 b = FromWorld(engine::Vec2{world.XMax(), world.YMax()});
  // The y flip swaps which corner is on top, so min and abs rebuild the top-left corner and a
  // positive size.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

engine::Vec2 WindowPoints::ToScreen(engine::Vec2 window) const {
  const float k = _pointsPerPixel > 0 ? _pointsPerPixel : 1;
  const float h = static_cast<float>(_scene.screen().height);
  return {window.x / k, h - window.y / k};
}

}  // namespace tilestack
