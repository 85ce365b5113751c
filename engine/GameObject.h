#pragma once
// A scene object: a name, an active flag, a transform and its components. Created only through
// Scene::CreateObject; destroyed (with its children) through Scene::Destroy at the end of a frame.
// Deactivating an object stops the timed routines of its components and of its children's.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return _name; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return _scene; }

  bool activeSelf() const { return _active; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool destroyed() const { return _destroyed; }

  // Collision layer bit index (0..31) for filtered point tests.
  int layer = 0;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    }
    return nullptr;
  }

  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool wasActive);
  // Recomputes the cached hierarchy flag of this object and its children after a change of
  // activity or parent, and sends the enable/disable calls that follow from it.
  void RefreshHierarchy();
  Scene& _scene;
  std::string _name;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  bool _active = true;
  bool _activeInHierarchy = true;  // cached: read for every component every frame
  bool _destroyed = false;
};

}  // namespace engine
