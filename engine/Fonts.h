#pragma once
// Fonts and the glyph cache. A GlyphSource (SDL2_ttf in engine/ttf) turns a font file, a pixel
// size and a code point into a white bitmap with alpha; the cache packs those into atlas pages
// (textures) so text draws as textured quads like any sprite.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Image.h"
#include "engine/Sprite.h"

namespace engine {

using FontId = int32_t;  // 0 = none

struct GlyphBitmap {
  Image image;       // white, coverage in alpha; may be empty (a space)
  float advance = 0;  // pixels to the next pen position
  // The bitmap's top-left sits at (pen x + left, baseline + top) in pixels, y up.
  float left = 0;
  float top = 0;
};

struct FontMetrics {
  float ascent = 0;   // pixels above the baseline
  float descent = 0;  // pixels below (positive)
  float lineSkip = 0;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Opens a font file; returns a handle > 0 or 0 when the file is missing or unreadable.
  virtual int Open(const std::string& path) = 0;
  virtual bool Metrics(int font, int pixelSize, FontMetrics& out) = 0;
  virtual bool Rasterize(int font, int pixelSize, uint32_t codepoint, GlyphBitmap& out) = 0;
  virtual bool HasGlyph(int font, uint32_t codepoint) = 0;
};

struct CachedGlyph {
  Sprite sprite;  // region in an atlas page; texture 0 for empty glyphs
  float advance = 0, left = 0, top = 0;
  float width = 0, height = 0;
};

class Fonts {
 public:
  static void SetGlyphSource(std::unique_ptr<GlyphSource> source);
  static GlyphSource* Source();
  // Loads (once per path) and returns the id, or 0 with an error logged naming the path.
  static FontId Load(const std::string& path);
  static const std::string& PathOf(FontId font);
  // The fonts the engine's text uses by default: regular and bold.
  static void SetDefaults(FontId regular, FontId bold);
  static FontId DefaultRegular();
  static FontId DefaultBold();

  // Cached lookups; glyphs are rasterised once per (font, size).
  static const CachedGlyph* Glyph(FontId font, int pixelSize, uint32_t codepoint);
  static FontMetrics Metrics(FontId font, int pixelSize);
  // A one-off bitmap (icon baking); not cached.
  static bool RasterizeGlyph(FontId font, int pixelSize, uint32_t codepoint, GlyphBitmap& out);
  static bool HasGlyph(FontId font, uint32_t codepoint);
  // Warms the cache (ASCII) so typing text in play creates no atlas page.
  static void Prewarm(FontId font, int pixelSize);
  static void Reset();
};

}  // namespace engine
