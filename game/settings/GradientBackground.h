#pragma once
// A vertical gradient filling the camera's view, behind everything, in the "_Top" and "_Bottom"
// colours of its material (so a palette material can drive it).
#include <memory>

#include "engine/Component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Material;

class GradientBackground : public engine::Component {
 public:
  std::shared_ptr<Material> material;
  int sortingLayer = -100;
  float alpha = 1;  // a wipe can fade it

  void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::MeshRenderer* _mesh = nullptr;
};

}  // namespace game
