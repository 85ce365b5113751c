#pragma once
// What choosing one palette shows besides its colours: its button's check mark, objects seen
// only with it, and whether the gradient background shows and with which colours.
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Material;

struct PaletteItems {
  bool useGradientBackground = false;
  std::shared_ptr<Material> gradientMaterial;  // "_Top" and "_Bottom" colours
  std::vector<engine::GameObject*> activeObjects;
  engine::GameObject* enabledCheckmark = nullptr;
};

}  // namespace game
