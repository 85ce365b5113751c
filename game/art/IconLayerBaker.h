#pragma once
// Turns one glyph silhouette into the four icon layers, all of one size (the glyph plus room for
// its rim, at most cell x cell) with the glyph centred, so the display stacks them without offsets:
//   outline   the silhouette grown by outlineRadius: a dark rim drawn under the fill
//   fill      the silhouette shaded from full colour at the top to darker at the bottom
//   accent    a thin light rim along the edges that face up and left, like light on a raised shape
//   fillFlat  the plain silhouette, for flat-shaded palettes
// Shapes come from Font Awesome glyphs (the program loads the font; game code only gets its id).
#include <cstdint>

#include "engine/Fonts.h"
#include "game/art/Coverage.h"

namespace game {

struct IconLayers {
  Coverage outline, fill, accent, fillFlat;
};

class IconLayerBaker {
 public:
  struct Style {
    int cell = 116;            // largest layer size in pixels
    int box = 92;              // the glyph's longer side at scale 1
    float outlineRadius = 5.75f;  // pixels the rim extends past the glyph
    int accentWidth = 3;       // highlight rim, pixels
    float shadeBottom = 0.70f;  // fill brightness at the glyph's bottom (top is 1)
  };

  // The glyph rasterised so its longer side is box * scale (capped to what fits the cell with its
  // rim). False when the font lacks the glyph or gives an empty bitmap.
  static bool RasterizeFitted(engine::FontId font, char32_t glyph, float scale, const Style& style, Coverage& out);
  // A plain ring, for entries whose art is missing: visibly "no icon" rather than a blank tile.
  static Coverage Placeholder(const Style& style);
  static IconLayers Bake(const Coverage& glyph, const Style& style);
};

}  // namespace game
