#pragma once
// Orthographic camera. orthographicSize is half the visible height in world units; the viewport is
// the normalised part of the screen the camera draws into (origin bottom-left), so a banner's room
// can be left free. Conversions:
//   screen (pixels) <-> viewport (0..1 of the camera's rect) <-> world
#include "engine/Math.h"
#include "engine/Screen.h"

namespace engine {

class Camera {
 public:
  Vec2 position{0, 0};
  float orthographicSize = 5;
  Rect viewport{0, 0, 1, 1};
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

  void SetScreen(const Screen* screen) { _screen = screen; }
  const Screen& GetScreen() const;

  float Aspect() const;  // width / height of the camera's pixel rect
  Rect PixelRect() const;
  float PixelsPerUnit() const;  // screen pixels per world unit
  float HalfWidth() const { return orthographicSize * Aspect(); }

  Vec2 ScreenToViewportPoint(Vec2 screen) const;
  Vec2 ViewportToScreenPoint(Vec2 viewport) const;
  Vec2 ViewportToWorldPoint(Vec2 viewport) const;
  Vec2 WorldToViewportPoint(Vec2 world) const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;

 private:
  const Screen* _screen = nullptr;
};

}  // namespace engine
