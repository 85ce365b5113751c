#pragma once
// Skins the capsule machine for its rarity: four renderers (body outline and fill, crank knob
// outline and fill) take the sprites and tints of the first matching rarity record; a rarity with
// no record shows empty sprites. Colours come from the palette of the moment the machine is skinned.
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "game/catalogue/GachaMachineRarity.h"
#include "game/catalogue/TileIcon.h"
#include "game/palette/PaletteColor.h"

namespace game {

class IconAtlas;

struct GachaRarityDisplay {
  GachaMachineRarity rarity = GachaMachineRarity::Common;
  engine::Sprite bgOutline, bgFill, knobOutline, knobFill;
  // Palette colours the fills are tinted with (outlines take the palette's primary colour).
  PaletteColor fillColor = PaletteColor::Green;
  PaletteColor knobColor = PaletteColor::Yellow;
  SpriteId emblem = NoSprite;  // the machine's rarity badge, in the tile art's atlas
};

class GachaMachineDisplay : public engine::Component {
 public:
  GachaMachineDisplay() { SetReceivesFrameCalls(false); }
  std::vector<GachaRarityDisplay> rarityDisplays;
  engine::SpriteRenderer* bgOutline = nullptr;
  engine::SpriteRenderer* bgFill = nullptr;
  engine::SpriteRenderer* knobOutline = nullptr;
  engine::SpriteRenderer* knobFill = nullptr;
  // Optional: the badge takes the record's emblem; the glass and the capsules behind it are
  // tinted from the palette as it is when the machine is skinned.
  engine::SpriteRenderer* emblem = nullptr;
  const IconAtlas* atlas = nullptr;  // where the emblems are; the badge follows its re-bakes
  engine::SpriteRenderer* glass = nullptr;
  engine::SpriteRenderer* balls = nullptr;

  void SetRarity(GachaMachineRarity rarity);
  GachaMachineRarity Rarity() const { return _rarity; }

 private:
  void ShowEmblem(SpriteId id);

  GachaMachineRarity _rarity = GachaMachineRarity::Common;
  SpriteId _emblemShown = NoSprite;
  engine::Delegate<>::Subscription _rebaked;
};

}  // namespace game
