#pragma once
// Sets one named colour of a shared material, recolouring every mesh that uses it.
#include <memory>
#include <string>
#include "game/palette/Material.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSetter.h"

namespace game {

class PaletteTextureUpdater : public PaletteSetter {
 public:
  std::shared_ptr<Material> material;
  std::string key = "_Color";
  PaletteColor paletteColor = PaletteColor::Primary;
  void UpdatePalette(const Palette& cPalette) override;
};

}  // namespace game
