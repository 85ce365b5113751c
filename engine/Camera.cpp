/*
 * Converts points between screen pixels, the camera's viewport and the world, with the viewport as
 * the middle step for both directions. Everything derives from the pixel rectangle, which is
 * recomputed on each call, so screen or viewport changes take effect at once.
 */
#include "engine/Camera.h"

namespace engine {

const Screen& Camera::GetScreen() const {
  static const Screen kDefault;
  return _screen ? *_screen : kDefault;
}

Rect Camera::PixelRect() const {
  const Screen& s = GetScreen();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

// A rectangle 1080 pixels high with orthographicSize 5 shows 10 units, giving 108 pixels per unit.
float Camera::PixelsPerUnit() const {
  const Rect r = PixelRect();
  return orthographicSize > 0 ? r.height / (2 * orthographicSize) : 1.0f;
}

Vec2 Camera::ScreenToViewportPoint(Vec2 p) const {
  const Rect r = PixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
}

Vec2 Camera::ViewportToScreenPoint(Vec2 v) const {
  const Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height};
}

// Viewport 0.5 is the camera's position; with orthographicSize 5, a y of 0.75 lies 2.5 units above
// it.
Vec2 Camera::ViewportToWorldPoint(Vec2 v) const {
  return {position.x + (v.x - 0.5f) * 2 * HalfWidth(), position.y + (v.y - 0.5f) * 2 * orthographicSize};
}

// A camera with no extent on an axis answers the centre, 0.5, instead of dividing by zero.
Vec2 Camera::WorldToViewportPoint(Vec2 w) const {
  const float hw = HalfWidth();
  return {hw > 0 ? (w.x - position.x) / (2 * hw) + 0.5f : 0.5f,
          orthographicSize > 0 ? (w.y - position.y) / (2 * orthographicSize) + 0.5f : 0.5f};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec2 Camera::WorldToScreenPoint(Vec2 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

}  // namespace engine
