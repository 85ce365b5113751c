#pragma once
// The five palette materials shapes draw with. Other colours have no material: asking for one
// logs and gives the primary material, so a wrong configuration shows, but never stops a screen.
#include <memory>

#include "game/palette/Material.h"
#include "game/palette/PaletteColor.h"

namespace game {

class MaterialLookup {
 public:
  std::shared_ptr<Material> matPrimary = std::make_shared<Material>("Primary");
  std::shared_ptr<Material> matSecondary = std::make_shared<Material>("Secondary");
  std::shared_ptr<Material> matAccent = std::make_shared<Material>("Accent");
  std::shared_ptr<Material> matRed = std::make_shared<Material>("Red");
  std::shared_ptr<Material> matBlue = std::make_shared<Material>("Blue");

  std::shared_ptr<Material> GetMaterial(PaletteColor color) const;
};

}  // namespace game
