#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

Affine2 Transform::LocalMatrix() const {
  return Affine2::TRS(localPosition.XY(), localRotation, {localScale.x, localScale.y});
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each parent goes on the left, so a point passes through the child's matrix first and the
  // root's last.
  for (const Transform* p = _parent; p; p = p->_parent) m = p->LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  const Affine2 m = WorldMatrix();
  float z = localPosition.z;
  for (const Transform* p = _parent; p; p = p->_parent) z += p->localPosition.z;
  return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vec3 world) {
  if (!_parent) {
    localPosition = world;
    return;
  }
  Affine2 inv;
  const Affine2 pm = _parent->WorldMatrix();
  const Vec3 pp = _parent->position();
  Vec2 local = world.XY();
  // A parent scaled to zero has no inverse; the world x and y are then stored as they are.
  if (pm.Invert(inv)) local = inv.Apply(world.XY());
  localPosition = {local.x, local.y, world.z - pp.z};
}

float Transform::rotation() const {
  float r = localRotation;
  for (const Transform* p = _parent; p; p = p->_parent) r += p->localRotation;
  return r;
}

// Under a parent turned 30 degrees, a world rotation of 90 is stored as 60.
void Transform::SetRotation(float worldDegrees) {
  localRotation = worldDegrees - (_parent ? _parent->rotation() : 0.0f);
}

Vec2 Transform::lossyScale() const {
  Vec2 s{localScale.x, localScale.y};
  for (const Transform* p = _parent; p; p = p->_parent) s = {s.x * p->localScale.x, s.y * p->localScale.y};
  return s;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
  Affine2 inv;
  if (!WorldMatrix().Invert(inv)) return {0, 0};
  return inv.Apply(world);
}

void Transform::Detach() {
  if (!_parent) return;
  // A transform is among its parent's children once (SetParent is the only way in), so the search
  // stops where it is found: a board of tiles taken from a pool of hundreds scanned them all.
  auto& siblings = _parent->_children;
  const auto at = std::find(siblings.begin(), siblings.end(), this);
  if (at != siblings.end()) siblings.erase(at);
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  for (Transform* p = parent; p; p = p->_parent) {
    if (p == this) return;  // would make a cycle
  }
  // Read before Detach, since these values depend on the old parent chain.
  const Vec3 worldPos = position();
  const float worldRot = rotation();
  const Vec2 worldScale = lossyScale();
  Detach();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  _owner.RefreshHierarchy();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec2 ps = parent ? parent->lossyScale() : Vec2{1, 1};
    // A world scale of 2 under a parent scale of 4 becomes 0.5 locally; a zero parent scale gives
    // 0 instead of a division by zero.
    localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, localScale.z};
  }
}

}  // namespace engine
