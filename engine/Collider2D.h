#pragma once
// 2D colliders answer one question: does a world point lie inside? Box colliders follow the
// object's full transform (rotation and scale); circles scale by the larger axis.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider2D : public Component {
 public:
  Collider2D() { SetReceivesFrameCalls(false); }
  Vec2 offset{0, 0};
  virtual bool OverlapPoint(Vec2 world) const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 s) : size(s) {}
  Vec2 size{1, 1};
  bool OverlapPoint(Vec2 world) const override;
  // The world-space box around the collider, rotation and scale included.
  Rect WorldBounds() const;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool OverlapPoint(Vec2 world) const override;
};

}  // namespace engine
