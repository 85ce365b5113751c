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

// The glyph centred in a cell-sized layer.
Coverage Centered(const Coverage& glyph, int cell) {
  Coverage out(cell, cell);
  const int ox = (cell - glyph.width) / 2, oy = (cell - glyph.height) / 2;
  for (int y = 0; y < glyph.height; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= cell) continue;
    for (int x = 0; x < glyph.width; ++x) {
      const int tx = x + ox;
      if (tx >= 0 && tx < cell) out.alpha[out.Index(tx, ty)] = glyph.alpha[glyph.Index(x, y)];
    }
  }
  return out;
}

}  // namespace

bool IconLayerBaker::RasterizeFitted(engine::FontId font, char32_t glyph, float scale, const Style& style,
                                     Coverage& out) {
  const float room = static_cast<float>(style.cell) - 2 * (style.outlineRadius + 2);
  const float target = std::min(static_cast<float>(style.box) * scale, room);
  int size = static_cast<int>(std::lround(target));
  engine::GlyphBitmap bitmap;
  // Icon glyphs differ in proportion, so the first raster measures and a second one fits exactly.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!engine::Fonts::RasterizeGlyph(font, size, glyph, bitmap) || bitmap.image.Empty()) return false;
    const auto longer = static_cast<float>(std::max(bitmap.image.width, bitmap.image.height));
    if (attempt == 1 || std::fabs(longer - target) <= 1.0f) break;
    size = std::max(8, static_cast<int>(std::floor(static_cast<float>(size) * target / longer)));
  }
  out = FromBitmap(bitmap.image);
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
  const int cell = style.cell;
  layers.fillFlat = Centered(glyph, cell);
  const Coverage& g = layers.fillFlat;

  // Outline: everything within the rim's reach of the silhouette, antialiased by distance.
  std::vector<float> dist;
  DistanceField::Outside(g.alpha, cell, cell, dist);
  layers.outline = Coverage(cell, cell);
  for (size_t i = 0; i < dist.size(); ++i) {
    layers.outline.alpha[i] = std::max(g.alpha[i], std::clamp(style.outlineRadius + 0.5f - dist[i], 0.0f, 1.0f));
  }

  // Fill: the silhouette with a top-to-bottom shade over the glyph's own height.
  int top = cell, bottom = -1;
  for (int y = 0; y < cell; ++y) {
    for (int x = 0; x < cell; ++x) {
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
  for (int y = 0; y < cell; ++y) {
    const float t = std::clamp((static_cast<float>(y - top)) / span, 0.0f, 1.0f);
    const float s = 1.0f - (1.0f - style.shadeBottom) * std::pow(t, 1.4f);
    std::fill_n(layers.fill.shade.begin() + static_cast<std::ptrdiff_t>(g.Index(0, y)), cell, s);
  }

  // Accent: inside pixels whose neighbour up and to the left is outside.
  layers.accent = Coverage(cell, cell);
  const int w = style.accentWidth;
  for (int y = 0; y < cell; ++y) {
    for (int x = 0; x < cell; ++x) {
      const float inside = g.alpha[g.Index(x, y)];
      if (inside <= 0) continue;
      const float open = 1.0f - std::min(g.At(x - w, y - w), g.At(x, y - w - 1));
      layers.accent.alpha[g.Index(x, y)] = inside * std::clamp(open, 0.0f, 1.0f) * 0.9f;
    }
  }
  return layers;
}

}  // namespace game
