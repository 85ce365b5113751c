#include "engine/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ScreenVertex {
  float x, y;  // pixels, origin top-left (image rows)
  Color color;
  Vec2 uv;
};

// Mixes a straight-alpha colour over the stored bytes and rounds: full red at alpha 0.5 over a 0
// byte gives 127.5, stored as 128.
void Blend(uint8_t* px, const Color& c) {
  const float a = Clamp01(c.a);
  if (a <= 0) return;
  for (int i = 0; i < 3; ++i) {
    const float src = Clamp01(i == 0 ? c.r : (i == 1 ? c.g : c.b)) * 255.0f;
    px[i] = static_cast<uint8_t>(std::lround(src * a + static_cast<float>(px[i]) * (1 - a)));
  }
  px[3] = static_cast<uint8_t>(std::lround(255.0f * a + static_cast<float>(px[3]) * (1 - a)));
}

// A pixel centre lying exactly on an edge shared by two triangles belongs to one of them only, or a
// translucent quad shows its diagonal as a darker seam. The owner is the triangle the edge bounds
// from below or from the right: a quad from y0 to y1 covers the rows whose centres lie in (y0, y1],
// the rows a window's rectangle copy covers (its corners rounded half up), so a headless picture
// and a window grab of the same board agree edge for edge.
bool OwnsEdge(const ScreenVertex& from, const ScreenVertex& to) {
  const float dy = to.y - from.y;
  return dy > 0 || (dy == 0 && to.x - from.x < 0);
}

// Corners land on a 1/256-pixel grid: an upright edge whose two ends differ in the last bits of a
// float (a transform's rounding) would otherwise cross pixel centres along its length and take or
// leave single pixels, the stray ticks along tile outlines.
float Snap(float v) { return std::round(v * 256.0f) / 256.0f; }

constexpr float kEdgeBias = 1e-3f;  // texels: far above float noise, far below a texel

bool Inside(float w, bool owned) { return w > 0 || (w == 0 && owned); }

void Triangle(const ScreenVertex& a, const ScreenVertex& b0, const ScreenVertex& c0, const Image* tex, Image& out) {
  // One winding for every triangle, so an edge's owner does not depend on how it was listed.
  const float signedArea = (b0.x - a.x) * (c0.y - a.y) - (b0.y - a.y) * (c0.x - a.x);
  if (std::fabs(signedArea) < 1e-6f) return;
  const ScreenVertex& b = signedArea > 0 ? b0 : c0;
  const ScreenVertex& c = signedArea > 0 ? c0 : b0;
  const float area = std::fabs(signedArea);
  const bool own0 = OwnsEdge(b, c), own1 = OwnsEdge(c, a), own2 = OwnsEdge(a, b);
  const int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int maxX = std::min(out.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int maxY = std::min(out.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Edge functions straight from the vertices, so a centre on a shared edge gives exactly 0
      // from both sides.
      const float e0 = (b.x - px) * (c.y - py) - (b.y - py) * (c.x - px);
      const float e1 = (c.x - px) * (a.y - py) - (c.y - py) * (a.x - px);
      const float e2 = (a.x - px) * (b.y - py) - (a.y - py) * (b.x - px);
      if (!Inside(e0, own0) || !Inside(e1, own1) || !Inside(e2, own2)) continue;
      const float w0 = e0 / area, w1 = e1 / area, w2 = 1 - w0 - w1;
      Color col{a.color.r * w0 + b.color.r * w1 + c.color.r * w2, a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                a.color.b * w0 + b.color.b * w1 + c.color.b * w2, a.color.a * w0 + b.color.a * w1 + c.color.a * w2};
      if (tex) {
        const float u = a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2;
        const float v = a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2;
        // A quad on half-pixel corners puts pixel centres on texel edges; rounding noise then picks
        // the texel above at some pixels and below at others (stray ticks along tile outlines). A
        // sample on an edge takes the texel before it, as a window's whole-pixel copy does.
        const int tx = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(tex->width) - kEdgeBias)), 0, tex->width - 1);
        const int ty = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(tex->height) - kEdgeBias)), 0, tex->height - 1);
        const uint32_t t = tex->At(tx, ty);
        col = col * Color{static_cast<float>(t >> 24) / 255.0f, static_cast<float>((t >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((t >> 8) & 0xFF) / 255.0f, static_cast<float>(t & 0xFF) / 255.0f};
      }
      Blend(&out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4], col);
    }
  }
}

}  // namespace

void SoftwareRasterizer::Render(const DrawList& list, const Camera& camera, int width, int height, Image& out) {
  const Color bg = camera.backgroundColor;
  out = Image(width, height, Color{bg.r, bg.g, bg.b, 1}.ToRGBA8());
  const float h = static_cast<float>(height);
  for (const DrawItem& item : list.items) {
    const Image* tex = nullptr;
    if (item.texture) {
      const TextureEntry* e = Textures::Get(item.texture);
      if (!e || e->image.Empty() || !e->image.HasPixels()) continue;  // sized, pixels still to come
      tex = &e->image;
    }
    for (uint32_t i = 0; i + 2 < item.indexCount; i += 3) {
      ScreenVertex sv[3];
      for (uint32_t k = 0; k < 3; ++k) {
        const Vertex& v = list.vertices[list.indices[item.firstIndex + i + k]];
        const Vec2 s = camera.WorldToScreenPoint(v.position);
        sv[k] = {Snap(s.x), Snap(h - s.y), v.color, v.uv};
      }
      Triangle(sv[0], sv[1], sv[2], tex, out);
    }
  }
}

}  // namespace engine
