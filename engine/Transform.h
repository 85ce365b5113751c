#pragma once
// Position, rotation about z (degrees) and scale, relative to the parent. World values are computed
// on demand by walking up the parents; hierarchies in this game are shallow (pool -> tile -> icon).
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 localPosition{0, 0, 0};
  float localRotation = 0;  // degrees about z
  Vec3 localScale{1, 1, 1};

  GameObject& gameObject() const { return _owner; }
  Transform* parent() const { return _parent; }
  const std::vector<Transform*>& children() const { return _children; }

  // Re-parents; with keepWorld the object stays where it is on screen.
  void SetParent(Transform* parent, bool keepWorld = true);

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 position() const;  // world position (z is summed, it carries no projection)
  void SetPosition(Vec3 world);
  float rotation() const;  // world rotation in degrees
  void SetRotation(float worldDegrees);
  Vec2 lossyScale() const;

  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const;

 private:
  void Detach();
  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  friend class GameObject;
  friend class Scene;
};

}  // namespace engine
