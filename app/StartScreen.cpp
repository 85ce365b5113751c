/*
 * Fills the given scene with a title, a hint and one tile, and returns the tile with its fill
 * colour. The tile is a stack of sprites: the fill sits on the tile object itself, while side,
 * outline and icon are its children and so follow its position and scale.
 */
#include "app/StartScreen.h"

#include "engine/ImageDraw.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Textures.h"

namespace tilestack {

using namespace engine;

StartScreenInfo BuildStartScreen(Scene& scene, FontId iconFont) {
  StartScreenInfo info;
  scene.camera().orthographicSize = 5;
  scene.camera().backgroundColor = Color::FromHex(0x2B3A55);

  GameObject& title = scene.CreateObject("Title");
  title.transform().localPosition = {0, 2.6f, 0};
  auto& text = title.AddComponent<TextRenderer>();
  text.text = "<b>Tile Stack</b>";
  text.fontSize = 0.9f;
  text.color = Color::FromHex(0xF4EBD0);
  text.outlineWidth = 0.03f;
  text.outlineColor = Color::FromHex(0x1B2438);

  GameObject& hint = scene.CreateObject("Hint");
  hint.transform().localPosition = {0, -2.6f, 0};
  auto& hintText = hint.AddComponent<TextRenderer>();
  hintText.text = "match three alike";
  hintText.fontSize = 0.35f;
  hintText.color = Color::FromHex(0xC9D3E6);

  // Tile: side (shadow), fill, outline; icon on top.
  const int px = 192;
  // The rects repeat px as literals, so they must change with it. Side and fill share the body
  // sprite and differ only in colour, offset and order.
  const Sprite body{Textures::Create(ImageDraw::RoundedRect(px, px, 36)), {0, 0, 192, 192}, {0.5f, 0.5f}, 100};
  const Sprite ring{Textures::Create(ImageDraw::RoundedRectRing(px, px, 36, 10)), {0, 0, 192, 192}, {0.5f, 0.5f}, 100};

  GameObject& tile = scene.CreateObject("Tile");
  tile.transform().localScale = {1.2f, 1.2f, 1};
  info.tile = &tile;
  info.tileFill = Color::FromHex(0xFFF6E0);
  GameObject& side = scene.CreateObject("Side", &tile.transform());
  // The offset is in the tile's local space: scaled by 1.2, the side shows 0.144 units below the
  // fill.
  side.transform().localPosition = {0, -0.12f, 0};
  auto& sideSr = side.AddComponent<SpriteRenderer>(body);
  sideSr.color = Color::FromHex(0xB9A98A);
  // Sorting orders 0 to 3 set the layering, not the parent-child relation: the side is a child of
  // the tile yet is drawn beneath its fill.
  sideSr.sortingOrder = 0;
  auto& fill = tile.AddComponent<SpriteRenderer>(body);
  fill.color = info.tileFill;
  fill.sortingOrder = 1;
  GameObject& outline = scene.CreateObject("Outline", &tile.transform());
  auto& outlineSr = outline.AddComponent<SpriteRenderer>(ring);
  outlineSr.color = Color::FromHex(0x3D3327);
  outlineSr.sortingOrder = 2;

  GlyphBitmap glyph;
  // The icon is optional. With no font, a failed glyph or an empty image the tile simply stays
  // blank, and no error is reported.
  if (iconFont && Fonts::RasterizeGlyph(iconFont, 112, 0xF1B0 /* paw */, glyph) && !glyph.image.Empty()) {
    const Sprite icon{Textures::Create(glyph.image),
                      {0, 0, static_cast<float>(glyph.image.width), static_cast<float>(glyph.image.height)},
                      {0.5f, 0.5f},
                      100};
    GameObject& iconObj = scene.CreateObject("Icon", &tile.transform());
    auto& iconSr = iconObj.AddComponent<SpriteRenderer>(icon);
    iconSr.color = Color::FromHex(0xD9534F);
    iconSr.sortingOrder = 3;
  }
  return info;
}

}  // namespace tilestack
