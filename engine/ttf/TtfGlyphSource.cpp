/*
 * Turns codepoints into trimmed glyph bitmaps and reports font metrics through SDL_ttf. Open hands
 * out a number for a font file; Metrics, HasGlyph and Rasterize pass that number to At, which
 * opens the font on first use or resizes the one already open. Since one font object serves every
 * size, a pointer from At holds its size only until the next call for that font, so each method
 * asks again.
 */
#include "engine/ttf/TtfGlyphSource.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <fstream>

#include "engine/Log.h"

namespace engine {

TtfGlyphSource::TtfGlyphSource() {
  // Counted: each source's TTF_Quit then only ends the library when it was the last one.
  if (TTF_Init() != 0) {
    Log::Error("Fonts", std::string("cannot start the font renderer: ") + TTF_GetError());
    return;
  }
  _ok = true;
}

TtfGlyphSource::~TtfGlyphSource() {
  // Fonts have to be closed while the library is still running, so this comes before TTF_Quit.
  for (auto& [key, open] : _open) TTF_CloseFont(open.font);
  _open.clear();
  if (_ok) TTF_Quit();
}

int TtfGlyphSource::Open(const std::string& path) {
  if (!_ok) return 0;
  // A missing file returns 0 here, without the error that At would log.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return 0;
  _paths.push_back(path);
  // Handles count from 1 so that 0 can mean failure: the first path pushed gets 1 and sits at
  // index 0.
  const int handle = static_cast<int>(_paths.size());
  if (!At(handle, 32)) {
    // The slot stays but its path is empty, which makes At refuse this number.
    _paths.back().clear();
    return 0;
  }
  return handle;
}

TTF_Font* TtfGlyphSource::At(int font, int pixelSize) {
  if (font <= 0 || static_cast<size_t>(font) > _paths.size()) return nullptr;
  const std::string& path = _paths[static_cast<size_t>(font) - 1];
  if (path.empty()) return nullptr;
  auto it = _open.find(font);
  if (it == _open.end()) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
      Log::Error("Fonts", "cannot open font " + path + ": " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    it = _open.emplace(font, OpenFont{f, pixelSize}).first;
  }
  OpenFont& open = it->second;
  if (open.size != pixelSize) {
    if (TTF_SetFontSize(open.font, pixelSize) != 0) {
      Log::Error("Fonts", "cannot size font " + path + " to " + std::to_string(pixelSize) + ": " + TTF_GetError());
      return nullptr;
    }
    open.size = pixelSize;
  }
  return open.font;
}

bool TtfGlyphSource::Metrics(int font, int pixelSize, FontMetrics& out) {
  TTF_Font* f = At(font, pixelSize);
  if (!f) return false;
  out.ascent = static_cast<float>(TTF_FontAscent(f));
  // SDL_ttf gives the descent as a negative offset from the baseline, so -7 becomes 7.
  out.descent = static_cast<float>(-TTF_FontDescent(f));
  out.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
  return true;
}

bool TtfGlyphSource::HasGlyph(int font, uint32_t codepoint) {
  TTF_Font* f = At(font, 32);
  return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
}

bool TtfGlyphSource::Rasterize(int font, int pixelSize, uint32_t codepoint, GlyphBitmap& out) {
  TTF_Font* f = At(font, pixelSize);
  if (!f) return false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  out.advance = static_cast<float>(advance);
  out.image = Image();
  out.left = 0;
  out.top = static_cast<float>(TTF_FontAscent(f));
  // Blank glyphs succeed with their advance and an empty image.
  if (codepoint == ' ' || maxx <= minx) return true;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return false;
  // Trim the empty columns and rows the renderer pads around the glyph; keep offsets exact.
  const auto* px = static_cast<const uint8_t*>(s->pixels);
  // The box starts inside out, so a glyph with no visible pixel leaves x1 at -1 and skips the
  // copy.
  int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      // Alpha is byte 3 of each RGBA32 pixel; rows lie pitch bytes apart, which can be more than
      // four times the width.
      if (px[static_cast<size_t>(y) * static_cast<size_t>(s->pitch) + static_cast<size_t>(x) * 4 + 3] > 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 >= x0 && y1 >= y0) {
    out.image = Image(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const uint8_t* p = &px[static_cast<size_t>(y) * static_cast<size_t>(s->pitch) + static_cast<size_t>(x) * 4];
        out.image.Set(x - x0, y - y0, 0xFFFFFF00u | p[3]);
      }
    }
    out.left = static_cast<float>(x0);
    // Rows count down from the ascent: with an ascent of 30 and y0 at 5, the top lies 25 above the
    // baseline.
    out.top = static_cast<float>(TTF_FontAscent(f) - y0);
  }
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine
