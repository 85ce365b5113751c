/*
 * Builds one display from the settings: a root that moves and takes presses, then a body and an
 * icon that carry the renderers. The pieces are gathered in a parts record as they are made, and
 * the display component receives that record at the end. Without an atlas no sprites are assigned,
 * and without looks the extra renderers are not made.
 */
#include "game/display/TileTemplate.h"

#include "engine/Collider2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/art/IconAtlas.h"
#include "game/display/TileDisplay.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"

namespace game {

TileDisplay& TileTemplate::Instantiate(engine::Scene& scene, engine::Transform* parent) const {
  engine::GameObject& root = scene.CreateObject("Tile", parent);
  root.layer = TileTemplate::ColliderLayer;  // tiles answer board presses, never button queries
  auto& mover = root.AddComponent<Mover>();
  mover.duration = moveDuration;
  root.AddComponent<engine::BoxCollider2D>(colliderSize);

  engine::GameObject& body = scene.CreateObject("Body", &root.transform());
  TileDisplay::Parts parts;
  parts.puffer = &body.AddComponent<Puffer>();
  // Orders are relative to the base: with a base of 40 the side gets 39, the fill and outline 40,
  // the icon's outline 41, and its fill and accent 42. The pointer returned is to the component on
  // the object, not to a local, so it stays usable after the call.
  auto renderer = [&](engine::GameObject& object, SpriteId sprite, int32_t orderOffset) {
    auto& sr = object.AddComponent<engine::SpriteRenderer>();
    if (atlas) sr.sprite = atlas->SpriteFor(sprite);
    sr.sortingLayer = sortingLayer;
    sr.sortingOrder = baseSortingOrder + orderOffset;
    return &sr;
  };
  parts.tileSideSr = renderer(body, atlas ? atlas->TileSide() : NoSprite, -1);
  parts.tileFillSr = renderer(body, atlas ? atlas->TileFill() : NoSprite, 0);
  parts.tileOutlineSr = renderer(body, atlas ? atlas->TileOutline() : NoSprite, 0);

  engine::GameObject& icon = scene.CreateObject("Icon", &body.transform());
  parts.iconPuffer = &icon.AddComponent<Puffer>();
  parts.iconOutlineSr = renderer(scene.CreateObject("IconOutline", &icon.transform()), NoSprite, 1);
  parts.iconFillSr = renderer(scene.CreateObject("IconFill", &icon.transform()), NoSprite, 2);
  parts.iconAccentSr = renderer(scene.CreateObject("IconAccent", &icon.transform()), NoSprite, 2);
  if (looks) {
    auto look = [&](engine::GameObject& object, int32_t orderOffset) {
      engine::SpriteRenderer* sr = renderer(object, NoSprite, orderOffset);
      // Disabled from the start, so a look adds nothing to the picture until something enables it.
      sr->SetEnabled(false);
      return sr;
    };
    parts.sideLookSr = look(body, -1);
    parts.faceLookSr = look(body, 0);
    parts.iconLookSr = look(icon, 2);
    parts.looks = looks;
  }
  for (Puffer* p : {parts.puffer, parts.iconPuffer}) {
    p->defaultScale = 0;
    p->puffScale = 1;
    p->puffInDuration = puffInDuration;
    p->puffOutDuration = puffOutDuration;
  }
  parts.atlas = atlas;
  // Added last: its creation step reads the renderers and the mover made above.
  return root.AddComponent<TileDisplay>(parts);
}

}  // namespace game
