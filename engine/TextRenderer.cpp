/*
 * Lays out text with inline tags and draws it as textured quads. Parse turns the string into
 * styled characters, Layout measures, wraps and places them in local space, and Submit transforms
 * the result into draw items. PreferredSize and LinkAt run the same Layout, so measuring and
 * hit-testing agree with what is drawn. Nothing is kept between calls except a scratch buffer, so
 * each call pays for a full layout.
 */
#include "engine/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <iterator>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Decodes one UTF-8 sequence; invalid bytes become U+FFFD and advance by one.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  // The caller must pass i inside the string. The cont check tests the bounds before it reads, so
  // a sequence cut off by the string's end takes the invalid path.
  const auto c = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0 && cont(1)) {
    const uint32_t cp = ((c & 0x1Fu) << 6) | at(1);
    i += 2;
    return cp;
  }
  if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    // The bytes E2 82 AC give 2 << 12, 2 << 6 and 0x2C, which combine to U+20AC.
    const uint32_t cp = ((c & 0x0Fu) << 12) | (at(1) << 6) | at(2);
    i += 3;
    return cp;
  }
  if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    const uint32_t cp = ((c & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    i += 4;
    return cp;
  }
  ++i;
  return 0xFFFD;
}

bool ParseHexColor(const std::string& hex, Color& out) {
  if (hex.size() != 7 && hex.size() != 9) return false;
  if (hex[0] != '#') return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
  // strtoul stops at the first character that is not a hex digit, so "#12345G" is refused here.
  if (*end != '\0') return false;
  out = Color::FromHex(static_cast<uint32_t>(v), hex.size() == 9);
  return true;
}

// Takes "#" and two digits: "#80" gives 128 / 255, about 0.5. A failure leaves out untouched, so
// Parse keeps its previous alpha.
bool ParseAlpha(const std::string& hex, float& out) {
  if (hex.size() != 3 || hex[0] != '#') return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
  if (*end != '\0') return false;
  out = static_cast<float>(v) / 255.0f;
  return true;
}

}  // namespace

// Walks the string once. Colours and sizes nest on stacks and bold and superscript count their
// depth, while alpha is a single value that lasts until the next alpha tag. A tag that is not
// recognised falls through and is shown as ordinary text.
std::vector<TextRenderer::Char> TextRenderer::Parse(const std::string& text, bool rich, const Color& base,
                                                    std::vector<std::string>* links) {
  std::vector<Char> out;
  out.reserve(text.size());
  // The first entry of both stacks is never popped, so back() is valid even after surplus closing
  // tags.
  std::vector<Color> colors{base};
  std::vector<float> scales{1};
  int bold = 0, sup = 0;
  int link = -1, linkCount = 0;
  float alpha = 1;
  bool noparse = false;
  static constexpr std::string_view kEndNoparse = "</noparse>";
  size_t i = 0;
  while (i < text.size()) {
    if (noparse && text.compare(i, kEndNoparse.size(), kEndNoparse) == 0) {
      noparse = false;
      i += kEndNoparse.size();
      continue;
    }
    if (rich && !noparse && text.compare(i, 9, "<noparse>") == 0) {
      noparse = true;
      i += 9;
      continue;
    }
    if (rich && !noparse && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      // Caps a tag at 38 characters between the brackets; a longer stretch is treated as text.
      if (close != std::string::npos && close - i < 40) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
          ++bold;
        } else if (tag == "/b") {
          bold = std::max(0, bold - 1);
        } else if (tag == "sup") {
          ++sup;
        } else if (tag == "/sup") {
          sup = std::max(0, sup - 1);
        } else if (tag.rfind("color=", 0) == 0) {
          Color c;
          known = ParseHexColor(tag.substr(6), c);
          if (known) colors.push_back(c);
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("alpha=", 0) == 0) {
          known = ParseAlpha(tag.substr(6), alpha);
        } else if (tag.rfind("size=", 0) == 0 && tag.back() == '%') {
          const float pct = std::strtof(tag.c_str() + 5, nullptr);
          known = pct > 0;
          // Sizes relate to the font size, not to the enclosing tag: 50% inside 200% gives 0.5.
          if (known) scales.push_back(std::clamp(pct / 100.0f, 0.1f, 10.0f));
        } else if (tag.rfind("link=", 0) == 0) {
          std::string id = tag.substr(5);
          if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
          // Links are numbered in opening order, which matches their index in the caller's list if
          // that list starts empty.
          link = linkCount++;
          if (links) links->push_back(std::move(id));
        } else if (tag == "/link") {
          link = -1;
        } else if (tag == "/size") {
          if (scales.size() > 1) scales.pop_back();
        } else if (tag.rfind("sprite=", 0) == 0) {
          char* end = nullptr;
          const long n = std::strtol(tag.c_str() + 7, &end, 10);
          known = end && *end == '\0' && n >= 0 && n < 1000;
          if (known) {
            Char ch;
            ch.sprite = static_cast<int>(n);
            // White leaves a sprite's own colours unchanged, so colour tags don't tint it, but it
            // still fades with the text.
            ch.color = Color{1, 1, 1, base.a * alpha};
            ch.scale = scales.back();
            out.push_back(ch);
          }
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    Char ch;
    ch.codepoint = NextCodepoint(text, i);
    Color c = colors.back();
    c.a *= alpha;
    ch.color = c;
    ch.bold = bold > 0;
    // Nested superscripts neither shrink nor rise further, as only a depth above 0 is tested.
    ch.scale = scales.back() * (sup > 0 ? 0.6f : 1.0f);
    ch.raise = sup > 0 ? 0.45f : 0.0f;
    ch.link = link;
    out.push_back(ch);
  }
  return out;
}

int TextRenderer::PixelSize() const {
  const float ppu = scene().camera().PixelsPerUnit();
  const Vec2 s = gameObject().transform().lossyScale();
  // A positive rasterScale replaces the transform's scale. Font size 0.5 at 100 pixels per unit
  // and scale 1 wants 50 pixels, which RasterSize turns into 51.
  const float k = rasterScale > 0 ? rasterScale : std::max(std::fabs(s.x), std::fabs(s.y));
  const float px = fontSize * ppu * (k > 0 ? k : 1);
  return RasterSize(px);
}

int TextRenderer::RasterSize(float pixels) {
  // Glyphs are rasterised on a ladder of sizes a third of an octave apart and drawn scaled down
  // from the rung above: text whose scale animates (a title growing in) then fills a few glyph
  // pages in all, instead of one set of glyphs for every size it passes through.
  static constexpr int kRungs[] = {8, 10, 13, 16, 20, 25, 32, 40, 51, 64, 81, 102, 128, 161, 203, 256};
  for (const int rung : kRungs) {
    // Half a pixel of slack: 20.4 stays on rung 20, while 20.6 goes to 25. Sizes past the ladder
    // use its last rung and are drawn enlarged.
    if (pixels <= static_cast<float>(rung) + 0.5f) return rung;
  }
  return kRungs[std::size(kRungs) - 1];
}

// Fills out with quads around the local origin, y upwards, and size with the block's extent. It
// clears out but appends to links and cells, so callers pass those in empty.
void TextRenderer::Layout(std::vector<Placed>& out, Vec2& size, std::vector<std::string>* links,
                          std::vector<LinkCell>* cells) const {
  const std::vector<Char> chars = Parse(text, richText, color, links);
  const int px = PixelSize();
  // Converts raster pixels to local units, so the chosen rung affects sharpness and not the
  // intended text size.
  const float unitsPerPx = fontSize / static_cast<float>(px);
  const FontId regular = font ? font : Fonts::DefaultRegular();
  const FontId bold = boldFont ? boldFont : (Fonts::DefaultBold() ? Fonts::DefaultBold() : regular);
  const FontMetrics fm = Fonts::Metrics(regular, px);
  const float lineHeight = fm.lineSkip * unitsPerPx * lineSpacing;
  const float ascent = fm.ascent * unitsPerPx;

  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  std::vector<float> advances(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.sprite >= 0) {
      advances[i] = fontSize * c.scale;
    } else if (c.codepoint == '\n') {
      advances[i] = 0;
    } else {
      // The glyph is rasterised at its own scaled size, so its metrics already include c.scale and
      // are divided by px, not cpx. With px 40 and scale 0.5, an advance of 10 pixels at size 20
      // becomes a quarter of the font size.
      const int cpx = std::clamp(static_cast<int>(std::lround(static_cast<float>(px) * c.scale)), 4, 256);
      const CachedGlyph* g = Fonts::Glyph(c.bold ? bold : regular, cpx, c.codepoint);
      advances[i] = g ? g->advance * fontSize / static_cast<float>(px) : fontSize * 0.5f * c.scale;
    }
  }
  // Lines: hard breaks, then greedy word wrap when maxWidth is set.
  size_t start = 0;
  float width = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].codepoint == '\n' && chars[i].sprite < 0) {
      lines.push_back({start, i, width});
      start = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    if (chars[i].codepoint == ' ') lastSpace = i;
    width += advances[i];
    // Requires i > start so that a character wider than maxWidth still gets a line, rather than
    // breaking before it and leaving an empty one.
    if (maxWidth > 0 && width > maxWidth && i > start) {
      // Breaks at the last space, or before this character if the line has none. With unit
      // advances and maxWidth 5, "abc def" overflows at the e: the line is "abc", the space is
      // dropped and the next line starts with width 2 for "de".
      const size_t breakAt = lastSpace != SIZE_MAX && lastSpace > start ? lastSpace : i;
      float w = 0;
      for (size_t k = start; k < breakAt; ++k) w += advances[k];
      lines.push_back({start, breakAt, w});
      start = breakAt == lastSpace ? breakAt + 1 : breakAt;
      width = 0;
      for (size_t k = start; k <= i; ++k) width += advances[k];
      lastSpace = SIZE_MAX;
    }
  }
  // Added even when nothing is left, so empty text has one line and a trailing newline adds a
  // blank one.
  lines.push_back({start, chars.size(), width});

  float maxLine = 0;
  for (const Line& l : lines) maxLine = std::max(maxLine, l.width);
  const float totalHeight = lineHeight * static_cast<float>(lines.size());
  size = {maxLine, totalHeight};
  // The height of the block's top edge: a total height of 3 starts at 0, 1.5 or 3 for top, middle
  // or bottom alignment.
  float top = verticalAlign == TextVAlign::Top ? 0 : (verticalAlign == TextVAlign::Middle ? totalHeight / 2 : totalHeight);

  out.clear();
  for (const Line& l : lines) {
    float x = align == TextAlign::Left ? 0 : (align == TextAlign::Center ? -l.width / 2 : -l.width);
    const float baseline = top - ascent;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Char& c = chars[i];
      // Recorded before the visibility checks, so spaces and transparent letters of a link can be
      // hit too, over the full line height.
      if (cells && c.link >= 0) cells->push_back({{x, top - lineHeight, advances[i], lineHeight}, c.link});
      if (c.sprite >= 0) {
        if (static_cast<size_t>(c.sprite) < spriteSheet.size()) {
          const float h = fontSize * c.scale;
          // The position is the quad's top-left corner: a fifth of the sprite hangs below the
          // baseline.
          out.push_back({nullptr, &spriteSheet[static_cast<size_t>(c.sprite)], {x, baseline + h * 0.8f}, {h, h}, c.color});
        }
      } else if (c.color.a > 0) {
        const int cpx = std::clamp(static_cast<int>(std::lround(static_cast<float>(px) * c.scale)), 4, 256);
        const CachedGlyph* g = Fonts::Glyph(c.bold ? bold : regular, cpx, c.codepoint);
        if (g && g->sprite.Valid()) {
          const float k = fontSize / static_cast<float>(px);
          out.push_back({g, nullptr, {x + g->left * k, baseline + c.raise * fontSize + g->top * k},
                         {g->width * k, g->height * k}, c.color});
        }
      }
      x += advances[i];
    }
    top -= lineHeight;
  }
}

// Lays the text out again and brings the world point into local space to compare it with the link
// cells. The result is empty when no link is hit or when the transform cannot be inverted.
std::string TextRenderer::LinkAt(Vec2 world) const {
  if (!richText || text.find("<link=") == std::string::npos) return "";
  std::vector<Placed> placed;
  std::vector<std::string> links;
  std::vector<LinkCell> cells;
  Vec2 size;
  Layout(placed, size, &links, &cells);
  Affine2 inverse;
  if (!gameObject().transform().WorldMatrix().Invert(inverse)) return "";
  const Vec2 local = inverse.Apply(world);
  for (const LinkCell& cell : cells) {
    if (cell.box.Contains(local) && static_cast<size_t>(cell.link) < links.size()) return links[static_cast<size_t>(cell.link)];
  }
  return "";
}

Vec2 TextRenderer::PreferredSize() const {
  std::vector<Placed> placed;
  Vec2 size;
  Layout(placed, size);
  return size;
}

void TextRenderer::Submit(DrawList& list) const {
  // A transparent base colour hides the whole text, including parts with their own colour tag.
  if (text.empty() || color.a <= 0) return;
  // Reused between calls to save allocations; Layout clears it.
  thread_local std::vector<Placed> placed;
  Vec2 size;
  Layout(placed, size);
  if (placed.empty()) return;
  const Affine2 m = gameObject().transform().WorldMatrix();
  auto emit = [&](const Placed& p, Vec2 offset, const Color& col) {
    const Sprite& s = p.glyph ? p.glyph->sprite : *p.sprite;
    const TextureEntry* tex = Textures::Get(s.texture);
    if (!tex) return;
    const float tw = static_cast<float>(tex->image.width), th = static_cast<float>(tex->image.height);
    const float x0 = p.pos.x + offset.x, y1 = p.pos.y + offset.y, x1 = x0 + p.size.x, y0 = y1 - p.size.y;
    const Vec2 c[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
    list.AddQuad(c, {s.region.x / tw, s.region.y / th}, {s.region.XMax() / tw, s.region.YMax() / th}, col);
  };
  // Glyphs and inline sprites may sit on different textures: one item per texture run.
  size_t i = 0;
  while (i < placed.size()) {
    // A run is a stretch of neighbours sharing one texture. Later runs may return to an earlier
    // texture, which keeps the text's order.
    const TextureId tex = placed[i].glyph ? placed[i].glyph->sprite.texture : placed[i].sprite->texture;
    size_t j = i;
    while (j < placed.size() &&
           (placed[j].glyph ? placed[j].glyph->sprite.texture : placed[j].sprite->texture) == tex)
      ++j;
    list.BeginItem(sortingLayer, sortingOrder, tex, this);
    if (outlineWidth > 0) {
      static const Vec2 kDirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
      // Outlines of the whole run go first, so none covers a neighbouring letter's fill within it.
      // The glyph is repeated in eight directions, with diagonals of 0.7 keeping nearly the same
      // distance.
      for (size_t k = i; k < j; ++k) {
        if (!placed[k].glyph) continue;
        Color oc = outlineColor;
        // Lets the outline fade along with its letter.
        oc.a *= placed[k].color.a;
        for (const Vec2& d : kDirs) emit(placed[k], d * outlineWidth, oc);
      }
    }
    for (size_t k = i; k < j; ++k) emit(placed[k], {0, 0}, placed[k].color);
    list.EndItem();
    i = j;
  }
}

}  // namespace engine
