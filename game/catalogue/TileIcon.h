#pragma once
// The four sprites of one icon. Until the atlas is baked they are plain region indices into the icon
// atlas (NoSprite = nothing drawn); the atlas builder fills them in at start.
#include <cstdint>

namespace game {

using SpriteId = int32_t;
inline constexpr SpriteId NoSprite = -1;

struct TileIcon {
  SpriteId outline = NoSprite;
  SpriteId fill = NoSprite;
  SpriteId accent = NoSprite;
  // Drawn instead of fill when the palette is flat-shaded.
  SpriteId fillFlat = NoSprite;

  constexpr TileIcon() = default;
  constexpr TileIcon(SpriteId outline_, SpriteId fill_, SpriteId accent_, SpriteId fillFlat_)
      : outline(outline_), fill(fill_), accent(accent_), fillFlat(fillFlat_) {}

  friend constexpr bool operator==(const TileIcon&, const TileIcon&) = default;
};

}  // namespace game
