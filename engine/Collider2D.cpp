/*
 * Tests world points against boxes and circles placed by their object's transform, edges included.
 * Boxes bring the point into local space, while circles are measured in world space.
 */
#include "engine/Collider2D.h"

#include "engine/GameObject.h"

namespace engine {

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Affine2 inv;
  if (!gameObject().transform().WorldMatrix().Invert(inv)) return false;  // scaled to zero
  // In local space the box is axis-aligned again, so two range checks are enough even when the
  // object is rotated.
  const Vec2 p = inv.Apply(world) - offset;
  return p.x >= -size.x / 2 && p.x <= size.x / 2 && p.y >= -size.y / 2 && p.y <= size.y / 2;
}

Rect BoxCollider2D::WorldBounds() const {
  const Affine2 m = gameObject().transform().WorldMatrix();
  const Vec2 h{size.x / 2, size.y / 2};
  Vec2 lo{0, 0}, hi{0, 0};
  bool first = true;
  for (const Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
    const Vec2 p = m.Apply(offset + corner);
    // The first corner seeds both ends; otherwise the origin would always be inside the bounds.
    lo = first ? p : Vec2{std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = first ? p : Vec2{std::max(hi.x, p.x), std::max(hi.y, p.y)};
    first = false;
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
  const Transform& t = gameObject().transform();
  const Affine2 m = t.WorldMatrix();
  const Vec2 centre = m.Apply(offset);
  const Vec2 s = t.lossyScale();
  // Mirrored objects have negative scale, hence fabs: scale (2, -3) with radius 0.5 gives 1.5.
  const float k = std::max(std::fabs(s.x), std::fabs(s.y));
  const float r = radius * k;
  const Vec2 d = world - centre;
  return d.x * d.x + d.y * d.y <= r * r;
}

}  // namespace engine
