/*
 * Hands out shared pointers, so recolouring a returned material changes it for every other holder.
 */
#include "game/palette/MaterialLookup.h"

#include <string>

#include "engine/Log.h"

namespace game {

std::shared_ptr<Material> MaterialLookup::GetMaterial(PaletteColor color) const {
  switch (color) {
    case PaletteColor::Primary: return matPrimary;
    case PaletteColor::Secondary: return matSecondary;
    case PaletteColor::Accent: return matAccent;
    case PaletteColor::Red: return matRed;
    case PaletteColor::Blue: return matBlue;
    // Valid colours without a material, such as Orange, reach the log as well as numbers outside
    // the enumeration.
    default: break;
  }
  engine::Log::Error("MaterialLookup", "GetMaterial: color has no material (" +
                                           std::to_string(static_cast<int>(color)) + ")");
  return matPrimary;
}

}  // namespace game
