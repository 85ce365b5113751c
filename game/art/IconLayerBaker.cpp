#include "game/art/IconLayerBaker.h"

#include <algorithm>
#include <cmath>

#include "game/art/DistanceField.h"

namespace game {
namespace {

Coverage FromBitmap(const engine::Image& image) {
  Coverage c(image.width, image.height);
  for (size_t i = 0; i < c.alpha.size(); ++i) c.alpha[i] = static_cast<float>(image.pixels[i * 4 + 3]) / 255.0f;
  return c;
}

// The glyph with `margin` empty pixels on every side (room for the rim), at most cell x cell.
Coverage Framed(const Coverage& glyph, int margin, int cell) {
  const int w = std::min(cell, glyph.width + 2 * margin), h = std::min(cell, glyph.height + 2 * margin);
  Coverage out(w, h);
  const int ox = (w - glyph.width) / 2, oy = (h - glyph.height) / 2;
  for (int y = 0; y < glyph.height; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= h) continue;
    for (int x = 0; x < glyph.width; ++x) {
      const int tx = x + ox;
      if (tx >= 0 && tx < w) out.alpha[out.Index(tx, ty)] = glyph.alpha[glyph.Index(x, y)];
    }
  }
  return out;
}

// Area-weighted downscale by factor k (< 1): each target pixel averages the source area it covers.
Coverage Resample(const Coverage& src, float k) {
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.width) * k)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.height) * k)));
  const float sx = static_cast<float>(src.width) / static_cast<float>(w);
  const float sy = static_cast<float>(src.height) / static_cast<float>(h);
  // Horizontal pass into a w x src.height buffer, then vertical.
  std::vector<float> mid(static_cast<size_t>(w) * static_cast<size_t>(src.height), 0.0f);
  for (int x = 0; x < w; ++x) {
    const float x0 = static_cast<float>(x) * sx, x1 = x0 + sx;
    for (int ix = static_cast<int>(x0); ix < std::min(src.width, static_cast<int>(std::ceil(x1))); ++ix) {
      const float wgt = (std::min(x1, static_cast<float>(ix + 1)) - std::max(x0, static_cast<float>(ix))) / sx;
      for (int y = 0; y < src.height; ++y) {
        mid[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] += wgt * src.alpha[src.Index(ix, y)];
      }
    }
  }
  Coverage out(w, h);
  for (int y = 0; y < h; ++y) {
    const float y0 = static_cast<float>(y) * sy, y1 = y0 + sy;
    for (int iy = static_cast<int>(y0); iy < std::min(src.height, static_cast<int>(std::ceil(y1))); ++iy) {
      const float wgt = (std::min(y1, static_cast<float>(iy + 1)) - std::max(y0, static_cast<float>(iy))) / sy;
      for (int x = 0; x < w; ++x) {
        out.alpha[out.Index(x, y)] += wgt * mid[static_cast<size_t>(iy) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      }
    }
  }
  return out;
}

}  // namespace

bool IconLayerBaker::RasterizeFitted(engine::FontId font, char32_t glyph, float scale, const Style& style,
                                     Coverage& out) {
  const float room = static_cast<float>(style.cell) - 2 * (style.outlineRadius + 2);
  const float target = std::min(static_cast<float>(style.box) * scale, room);
  // A missing glyph would rasterise as the font's "no glyph" box, which reads as an icon.
  if (!engine::Fonts::HasGlyph(font, glyph)) return false;
  // Icon glyphs are at most as tall as the font's ascent, 6/7 of its size. One size per scale keeps
  // the font renderer on a handful of sizes; glyphs wider than tall are scaled down afterwards.
  const int size = static_cast<int>(std::lround(target * 7.0f / 6.0f));
  engine::GlyphBitmap bitmap;
  if (!engine::Fonts::RasterizeGlyph(font, size, glyph, bitmap) || bitmap.image.Empty()) return false;
  out = FromBitmap(bitmap.image);
  const auto longer = static_cast<float>(std::max(out.width, out.height));
  if (longer > target + 1.0f) out = Resample(out, target / longer);
  return true;
}

Coverage IconLayerBaker::Placeholder(const Style& style) {
  const int size = style.box * 3 / 4;
  Coverage c(size, size);
  const float r = static_cast<float>(size) / 2, ring = static_cast<float>(size) * 0.16f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - (r - ring / 2 - 1)) - ring / 2;
      c.alpha[c.Index(x, y)] = std::clamp(0.5f - d, 0.0f, 1.0f);
    }
  }
  return c;
}

IconLayers IconLayerBaker::Bake(const Coverage& glyph, const Style& style) {
  IconLayers layers;
  layers.fillFlat = Framed(glyph, static_cast<int>(std::ceil(style.outlineRadius)) + 2, style.cell);
  const Coverage& g = layers.fillFlat;
  const int w = g.width, h = g.height;

  // Outline: everything within the rim's reach of the silhouette, antialiased by distance.
  std::vector<float> dist;
  DistanceField::Outside(g.alpha, w, h, style.outlineRadius + 1, dist);
  layers.outline = Coverage(w, h);
  for (size_t i = 0; i < dist.size(); ++i) {
    layers.outline.alpha[i] = std::max(g.alpha[i], std::clamp(style.outlineRadius + 0.5f - dist[i], 0.0f, 1.0f));
  }

  // Fill: the silhouette with a top-to-bottom shade over the glyph's own height.
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (g.alpha[g.Index(x, y)] > 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        break;
      }
    }
  }
  layers.fill = g;
  layers.fill.shade.assign(g.alpha.size(), 1.0f);
  const float span = static_cast<float>(std::max(1, bottom - top));
  for (int y = 0; y < h; ++y) {
    const float t = std::clamp((static_cast<float>(y - top)) / span, 0.0f, 1.0f);
    const float s = 1.0f - (1.0f - style.shadeBottom) * std::pow(t, 1.4f);
    std::fill_n(layers.fill.shade.begin() + static_cast<std::ptrdiff_t>(g.Index(0, y)), w, s);
  }

  // Accent: inside pixels whose neighbour up and to the left is outside.
  layers.accent = Coverage(w, h);
  const int a = style.accentWidth;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float inside = g.alpha[g.Index(x, y)];
      if (inside <= 0) continue;
      const float open = 1.0f - std::min(g.At(x - a, y - a), g.At(x, y - a - 1));
      layers.accent.alpha[g.Index(x, y)] = inside * std::clamp(open, 0.0f, 1.0f) * 0.9f;
    }
  }
  return layers;
}

}  // namespace game
