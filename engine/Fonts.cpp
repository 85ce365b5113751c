/*
 * Rasterizes glyphs on demand through the installed GlyphSource, packs them into texture pages and
 * caches the results. Load opens each path once and returns a 1-based id, which the other methods
 * turn back into the source's handle. Everything lives in one State with no locking. A source must
 * be installed before Load, and again after Reset, which drops it along with all fonts and caches.
 */
#include "engine/Fonts.h"

#include <map>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kPageSize = 512;  // text is small: a few MB per page would be mostly empty

// Pages fill in rows: shelfY is where the current row starts, shelfHeight its tallest glyph so
// far, and cursorX the next free column.
struct Page {
  TextureId texture = 0;
  int shelfY = 0, shelfHeight = 0, cursorX = 0;
};

struct FontEntry {
  std::string path;
  int handle = 0;
};

struct State {
  std::unique_ptr<GlyphSource> source;
  std::vector<FontEntry> fonts;  // id = index + 1
  FontId regular = 0, bold = 0;
  std::unordered_map<uint64_t, CachedGlyph> glyphs;
  std::map<std::pair<FontId, int>, FontMetrics> metrics;
  std::vector<Page> pages;
};

State& S() {
  static State s;
  return s;
}

uint64_t Key(FontId font, int px, uint32_t cp) {
  // Font, size and codepoint occupy separate bits, so keys differ while font and px each fit in 16
  // bits. Font 2 at 24 px with codepoint 0x41 gives 0x0002001800000041.
  return (static_cast<uint64_t>(static_cast<uint32_t>(font)) << 48) ^ (static_cast<uint64_t>(px & 0xFFFF) << 32) ^ cp;
}

bool Pack(const Image& img, Sprite& out) {
  State& s = S();
  const int w = img.width + 2, h = img.height + 2;  // one pixel of clear padding against bleeding
  if (w > kPageSize || h > kPageSize) return false;
  // Only the newest page is filled; gaps left in earlier pages are not revisited.
  Page* page = s.pages.empty() ? nullptr : &s.pages.back();
  if (page && page->cursorX + w > kPageSize) {
    // With cursorX at 500 and w at 20 the glyph would end at 520, past 512, so it starts a new row
    // below the tallest glyph of this one.
    page->shelfY += page->shelfHeight;
    page->shelfHeight = 0;
    page->cursorX = 0;
  }
  if (!page || page->shelfY + h > kPageSize) {
    s.pages.push_back({Textures::Create(Image(kPageSize, kPageSize, 0x00000000u)), 0, 0, 0});
    // Taken again after push_back, which may have moved the pages in memory.
    page = &s.pages.back();
  }
  Image* pixels = Textures::MutableImage(page->texture);
  pixels->Blit(img, page->cursorX + 1, page->shelfY + 1);
  Textures::MarkDirty(page->texture);
  out.texture = page->texture;
  // The region leaves out the padding, so it must use the same one-pixel shift as the Blit above.
  out.region = {static_cast<float>(page->cursorX + 1), static_cast<float>(page->shelfY + 1),
                static_cast<float>(img.width), static_cast<float>(img.height)};
  page->cursorX += w;
  if (h > page->shelfHeight) page->shelfHeight = h;
  return true;
}

}  // namespace

void Fonts::SetGlyphSource(std::unique_ptr<GlyphSource> source) { S().source = std::move(source); }
GlyphSource* Fonts::Source() { return S().source.get(); }

FontId Fonts::Load(const std::string& path) {
  State& s = S();
  for (size_t i = 0; i < s.fonts.size(); ++i) {
    // Ids are positions in fonts, so entries must not be removed or reordered while ids are in
    // use.
    if (s.fonts[i].path == path) return static_cast<FontId>(i + 1);
  }
  if (!s.source) {
    Log::Error("Fonts", "no glyph source installed; cannot load " + path);
    return 0;
  }
  const int handle = s.source->Open(path);
  if (handle <= 0) {
    // Failures are not recorded, so a later Load of the same path tries again.
    Log::Error("Fonts", "cannot open font " + path);
    return 0;
  }
  s.fonts.push_back({path, handle});
  return static_cast<FontId>(s.fonts.size());
}

const std::string& Fonts::PathOf(FontId font) {
  // Static, so the reference returned for an unknown id stays valid after the call.
  static const std::string kNone;
  State& s = S();
  return font > 0 && static_cast<size_t>(font) <= s.fonts.size() ? s.fonts[static_cast<size_t>(font) - 1].path
                                                                   : kNone;
}

void Fonts::SetDefaults(FontId regular, FontId bold) {
  S().regular = regular;
  S().bold = bold ? bold : regular;
}
FontId Fonts::DefaultRegular() { return S().regular; }
FontId Fonts::DefaultBold() { return S().bold; }

static int HandleOf(FontId font) {
  State& s = S();
  // 0 can stand for an unknown font because Load accepts only handles above 0.
  if (font <= 0 || static_cast<size_t>(font) > s.fonts.size()) return 0;
  return s.fonts[static_cast<size_t>(font) - 1].handle;
}

const CachedGlyph* Fonts::Glyph(FontId font, int pixelSize, uint32_t codepoint) {
  State& s = S();
  const uint64_t key = Key(font, pixelSize, codepoint);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return &it->second;
  const int handle = HandleOf(font);
  // Returns before anything is cached, so the same request can succeed once a font and source are
  // there.
  if (!handle || !s.source) return nullptr;
  GlyphBitmap bmp;
  CachedGlyph g;
  // If this fails, the blank glyph is cached below all the same, so a missing character is not
  // rasterized again on each request.
  if (s.source->Rasterize(handle, pixelSize, codepoint, bmp)) {
    g.advance = bmp.advance;
    g.left = bmp.left;
    g.top = bmp.top;
    g.width = static_cast<float>(bmp.image.width);
    g.height = static_cast<float>(bmp.image.height);
    // An empty image, as a space may have, keeps its advance but gets no sprite. A glyph too large
    // for a page also keeps its measurements and loses only the sprite.
    if (!bmp.image.Empty() && !Pack(bmp.image, g.sprite)) g.sprite = {};
  }
  // unordered_map does not move its elements when it grows, so returned pointers stay valid until
  // Reset.
  return &s.glyphs.emplace(key, g).first->second;
}

FontMetrics Fonts::Metrics(FontId font, int pixelSize) {
  State& s = S();
  auto key = std::make_pair(font, pixelSize);
  auto it = s.metrics.find(key);
  if (it != s.metrics.end()) return it->second;
  // Estimates for when there is no font or source: 20 px gives 16, 4 and 24. They are cached like
  // measured values, so they remain until Reset.
  FontMetrics m{static_cast<float>(pixelSize) * 0.8f, static_cast<float>(pixelSize) * 0.2f,
                static_cast<float>(pixelSize) * 1.2f};
  const int handle = HandleOf(font);
  if (handle && s.source) s.source->Metrics(handle, pixelSize, m);
  s.metrics[key] = m;
  return m;
}

// Bypasses the cache and the pages, so each call rasterizes again into the caller's bitmap.
bool Fonts::RasterizeGlyph(FontId font, int pixelSize, uint32_t codepoint, GlyphBitmap& out) {
  const int handle = HandleOf(font);
  return handle && S().source && S().source->Rasterize(handle, pixelSize, codepoint, out);
}

bool Fonts::HasGlyph(FontId font, uint32_t codepoint) {
  const int handle = HandleOf(font);
  return handle && S().source && S().source->HasGlyph(handle, codepoint);
}

void Fonts::Prewarm(FontId font, int pixelSize) {
  // Covers printable ASCII, 32 to 126, so that later requests at this size find those glyphs in
  // the cache.
  for (uint32_t c = 32; c < 127; ++c) Glyph(font, pixelSize, c);
}

// Invalidates every FontId and every pointer that Glyph returned, so callers must load their fonts
// again.
void Fonts::Reset() {
  State& s = S();
  s.glyphs.clear();
  s.metrics.clear();
  s.pages.clear();
  s.fonts.clear();
  s.regular = s.bold = 0;
  s.source.reset();
}

}  // namespace engine
