#include "game/capsules/GachaMachineDisplay.h"

#include "game/art/IconAtlas.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"

namespace game {

void GachaMachineDisplay::SetRarity(GachaMachineRarity rarity) {
  _rarity = rarity;
  static const GachaRarityDisplay none{};
  const GachaRarityDisplay* found = nullptr;
  for (const GachaRarityDisplay& d : rarityDisplays) {
    if (d.rarity == rarity) {
      found = &d;
      break;
    }
  }
  const GachaRarityDisplay& d = found ? *found : none;
  const Palette& palette = PaletteManager::CurrentPalette();
  const auto put = [](engine::SpriteRenderer* r, const engine::Sprite& s, engine::Color c) {
    if (!r) return;
    r->sprite = s;
    r->color = c;
  };
  put(bgOutline, found ? d.bgOutline : engine::Sprite{}, palette.Primary);
  put(bgFill, found ? d.bgFill : engine::Sprite{}, palette.GetColor(d.fillColor));
  put(knobOutline, found ? d.knobOutline : engine::Sprite{}, palette.Primary);
  put(knobFill, found ? d.knobFill : engine::Sprite{}, palette.GetColor(d.knobColor));
  if (emblem) emblem->color = palette.Background;
  ShowEmblem(found ? d.emblem : NoSprite);
  if (glass) {
    engine::Color c = palette.Background;
    c.a = 0.55f;
    glass->color = c;
  }
  if (balls) balls->color = palette.GetColor(d.knobColor);
}

// Takes the badge from the atlas by id, each time the atlas is baked anew too: a copied sprite
// would keep a region of the old layout.
void GachaMachineDisplay::ShowEmblem(SpriteId id) {
  _emblemShown = id;
  if (!emblem) return;
  emblem->sprite = atlas ? atlas->SpriteFor(id) : engine::Sprite{};
  if (atlas && !_rebaked.Active()) _rebaked = atlas->OnRebaked([this] { ShowEmblem(_emblemShown); });
}

}  // namespace game
