#pragma once
// A sprite font: a glyph per character, sprites one em tall at scale 1, and default spacings.
// Bake() makes one from a TrueType font at start (one atlas texture), so a display can draw
// numbers and titles without rasterising text every frame.
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "game/text/CustomGlyph.h"

namespace game {

class CustomFont {
 public:
  std::vector<CustomGlyph> Glyphs;
  float DefaultGlyphSpacing = 0;
  float DefaultSpaceSpacing = 0.3f;

  // The first glyph for c, or null when the font lacks it.
  const CustomGlyph* GetGlyph(char32_t c) const;

  // Rasterises `characters` (UTF-8) of `font` at pixelSize into one texture. Characters the face
  // lacks are left out with one log line naming them. An unusable font gives an empty font.
  static CustomFont Bake(engine::FontId font, int pixelSize, const std::string& characters);
};

}  // namespace game
