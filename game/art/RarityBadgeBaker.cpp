/*
 * Draws a rarity badge as two coverage layers of one size, a filled shape and a ring on its edge.
 * Bake samples ShapeDistance once at each pixel centre and derives both layers from that distance,
 * so their edges agree. ShapeDistance rebuilds the corners with Regular on each call and measures
 * them with PolygonDistance; the circle needs no corners.
 */
#include "game/art/RarityBadgeBaker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
  float x, y;
};

// Signed distance to a closed polygon (negative inside), by the nearest edge and a crossing test.
template <size_t N>
float PolygonDistance(const std::array<P, N>& v, float px, float py) {
  float best = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = px - v[i].x, wy = py - v[i].y;
    // The clamp keeps the nearest point on the edge itself, not on the line running past its ends.
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float dx = wx - ex * t, dy = wy - ey * t;
    best = std::min(best, dx * dx + dy * dy);
    // An edge counts when its ends lie on different sides of py, so a corner level with py is not
    // counted twice and ey is never zero in this division.
    if ((v[i].y > py) != (v[j].y > py) && px < ex * (py - v[i].y) / ey + v[i].x) inside = !inside;
  }
  const float d = std::sqrt(best);
  return inside ? -d : d;
}

template <size_t N>
std::array<P, N> Regular(float cx, float cy, float radius, float startDegrees) {
  std::array<P, N> v{};
  for (size_t i = 0; i < N; ++i) {
    const float a = (startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(N)) * kPi / 180.0f;
    v[i] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  return v;
}

}  // namespace

float RarityBadgeBaker::ShapeDistance(TileRarity rarity, float px, float py, float size) {
  const float c = size / 2;
  // Each shape keeps a margin for its rounding and the outline ring.
  const float r = c - 4;
  switch (rarity) {
    case TileRarity::Rare: {
      const float round = r * 0.14f;
      // Subtracting round grows the shrunken diamond back with soft corners. At size 60, r is 26
      // and round 3.64: corners sit 20.87 from the centre and the rounded tips reach 24.51.
      return PolygonDistance(Regular<4>(c, c, r - round * 1.41f, -90), px, py) - round;
    }
    case TileRarity::Epic: {
      const float round = r * 0.10f;
      return PolygonDistance(Regular<6>(c, c, r - round * 1.15f, -90), px, py) - round;
    }
    case TileRarity::Legendary: {
      std::array<P, 10> star{};
      const float round = r * 0.05f;
      const auto outer = Regular<5>(c, c, r - round * 2, -90);
      // Starting 36 degrees after the outer points puts each inner corner midway between two tips.
      const auto inner = Regular<5>(c, c, (r - round * 2) * 0.48f, -54);
      for (size_t i = 0; i < 5; ++i) {
        star[i * 2] = outer[i];
        star[i * 2 + 1] = inner[i];
      }
      return PolygonDistance(star, px, py + r * 0.05f) - round;
    }
    case TileRarity::Common:
    default: {
      const float dx = px - c, dy = py - c;
      return std::sqrt(dx * dx + dy * dy) - r * 0.86f;
    }
  }
}

BadgeLayers RarityBadgeBaker::Bake(TileRarity rarity, const Style& style) {
  BadgeLayers out{Coverage(style.size, style.size), Coverage(style.size, style.size)};
  const auto size = static_cast<float>(style.size);
  const float half = style.outlineWidth / 2;
  for (int y = 0; y < style.size; ++y) {
    for (int x = 0; x < style.size; ++x) {
      const float d = ShapeDistance(rarity, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, size);
      const size_t i = out.fill.Index(x, y);
      out.fill.alpha[i] = std::clamp(0.5f - d, 0.0f, 1.0f);
      // With outlineWidth 4 the ring is solid up to 1.5 pixels either side of the edge and gone at
      // 2.5.
      out.outline.alpha[i] = std::clamp(0.5f - (std::fabs(d) - half), 0.0f, 1.0f);
    }
  }
  return out;
}

}  // namespace game
