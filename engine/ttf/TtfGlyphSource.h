#pragma once
// Glyphs from TrueType fonts through SDL2_ttf. Needs no window: headless runs use it too.
#include <map>
#include <string>
#include <vector>

#include "engine/Fonts.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TtfGlyphSource : public GlyphSource {
 public:
  TtfGlyphSource();
  ~TtfGlyphSource() override;
  TtfGlyphSource(const TtfGlyphSource&) = delete;
  TtfGlyphSource& operator=(const TtfGlyphSource&) = delete;

  bool Ok() const { return _ok; }
  int Open(const std::string& path) override;
  bool Metrics(int font, int pixelSize, FontMetrics& out) override;
  bool Rasterize(int font, int pixelSize, uint32_t codepoint, GlyphBitmap& out) override;
  bool HasGlyph(int font, uint32_t codepoint) override;

 private:
  TTF_Font* At(int font, int pixelSize);
  bool _ok = false;
  std::vector<std::string> _paths;
  // One open font per file, set to the size asked for: each open font carries its own glyph
  // cache and shaping tables (most of a megabyte), and text is drawn at several sizes.
  struct OpenFont {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  std::map<int, OpenFont> _open;
};

}  // namespace engine
