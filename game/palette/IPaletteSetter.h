#pragma once
// Anything that recolours itself when the palette changes. Implementers register with the palette
// manager when created and must unregister before they leave the scene.
namespace game {

class Palette;

class IPaletteSetter {
 public:
  virtual ~IPaletteSetter() = default;
  virtual void UpdatePalette(const Palette& cPalette) = 0;
};

}  // namespace game
