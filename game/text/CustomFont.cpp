/*
 * Builds a sprite font by rasterising the requested characters and packing them side by side into
 * one texture. Bake gathers the bitmaps first, because the atlas size depends on their widths and
 * tallest height, then copies them and derives each sprite's region, pivot and kerning. Metrics
 * are divided by the pixel size, so they come out in ems.
 */
#include "game/text/CustomFont.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Textures.h"
#include "game/text/Utf8.h"

namespace game {

const CustomGlyph* CustomFont::GetGlyph(char32_t c) const {
  for (const CustomGlyph& g : Glyphs) {
    if (g.Glyph == c) return &g;
  }
  return nullptr;
}

CustomFont CustomFont::Bake(engine::FontId font, int pixelSize, const std::string& characters) {
  CustomFont out;
  pixelSize = std::clamp(pixelSize, 4, 256);
  if (font == 0) {
    engine::Log::Debug("CustomFont", "no font to bake from; the sprite font is empty");
    return out;
  }
  struct Item {
    char32_t c;
    engine::GlyphBitmap bmp;
  };
  std::vector<Item> items;
  std::string missing;
  float spaceAdvance = static_cast<float>(pixelSize) * 0.3f;
  for (size_t i = 0; i < characters.size();) {
    const size_t start = i;
    const char32_t c = NextCodePoint(characters, i);
    engine::GlyphBitmap bmp;
    if (c == U' ') {
      // A space gets no glyph: only its advance is kept, and the 0.3 em default stands if
      // rasterising fails.
      if (engine::Fonts::RasterizeGlyph(font, pixelSize, c, bmp)) spaceAdvance = bmp.advance;
      continue;
    }
    if (!engine::Fonts::HasGlyph(font, c) || !engine::Fonts::RasterizeGlyph(font, pixelSize, c, bmp)) {
      // i is already past the character, so start to i covers all its bytes.
      missing += characters.substr(start, i - start);
      continue;
    }
    items.push_back({c, std::move(bmp)});
  }
  if (!missing.empty()) engine::Log::Warning("CustomFont", "the font has no glyph for \"" + missing + "\"; left out");
  out.DefaultSpaceSpacing = spaceAdvance / static_cast<float>(pixelSize);

  // One row per glyph height, packed left to right with a pixel of padding.
  const int pad = 2;
  int width = 0, height = 0;
  for (const Item& it : items) {
    width += it.bmp.image.width + pad;
    height = std::max(height, it.bmp.image.height);
  }
  // Text of spaces alone ends here, with the space width set but no texture made.
  if (items.empty() || width <= 0 || height <= 0) return out;
  engine::Image atlas(width, height + pad, 0);
  int x = 0;
  std::vector<int> xs;
  for (const Item& it : items) {
    atlas.Blit(it.bmp.image, x, 0);
    xs.push_back(x);
    x += it.bmp.image.width + pad;
  }
  const engine::TextureId texture = engine::Textures::Create(std::move(atlas));
  const float em = static_cast<float>(pixelSize);
  for (size_t k = 0; k < items.size(); ++k) {
    const engine::GlyphBitmap& b = items[k].bmp;
    CustomGlyph g;
    g.Glyph = items[k].c;
    engine::Sprite& s = g.GlyphSprite.Sprite;
    s.texture = texture;
    s.region = {static_cast<float>(xs[k]), 0, static_cast<float>(b.image.width), static_cast<float>(b.image.height)};
    s.pixelsPerUnit = em;
    // Left edge on the pen, baseline at the object's origin.
    const float h = static_cast<float>(std::max(1, b.image.height));
    // With h 20 and top 15 the pivot is 0.25: a quarter of the sprite hangs below the baseline.
    s.pivot = {0, (h - b.top) / h};
    g.GlyphSprite.CustomFrontKerning = b.left / em;
    // The two kernings add up to the whole advance: at 40 pixels, left 2 and advance 12 give 0.05
    // and 0.25 em.
    g.GlyphSprite.CustomBackKerning = (b.advance - b.left) / em;
    out.Glyphs.push_back(g);
  }
  return out;
}

}  // namespace game
