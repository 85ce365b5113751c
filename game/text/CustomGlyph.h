#pragma once
// One character of a sprite font and how far it sits from its neighbours (in ems: the display
// multiplies by its font size).
#include "engine/Sprite.h"

namespace game {

struct CustomGlyphSprite {
  engine::Sprite Sprite;
  float CustomFrontKerning = 0;  // pen advance before the glyph is placed
  float CustomBackKerning = 0;   // pen advance after it (its width included)
};

struct CustomGlyph {
  char32_t Glyph = 0;
  CustomGlyphSprite GlyphSprite;
};

}  // namespace game
