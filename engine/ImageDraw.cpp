/*
 * Draws shapes by measuring each pixel centre's signed distance to the outline and turning it into
 * alpha. Coverage falls from 1 to 0 across the one pixel around the edge, which gives smooth
 * borders. Pixels outside the shape keep the transparent black the image starts with.
 */
#include "engine/ImageDraw.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Measures to the inner box left after removing the radius, then subtracts the radius. In a 10 x
// 10 box with radius 2, the centre gives -3 - 2 = -5 and the corner point gives about 2.83 - 2 =
// 0.83, outside the rounding.
float ImageDraw::RoundedRectDistance(float px, float py, float w, float h, float radius) {
  const float hx = w / 2 - radius, hy = h / 2 - radius;
  const float qx = std::fabs(px - w / 2) - hx, qy = std::fabs(py - h / 2) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {
uint32_t WithCoverage(Color c, float coverage) {
  Color out = c;
  out.a = c.a * Clamp01(coverage);
  return out.ToRGBA8();
}
}  // namespace

Image ImageDraw::RoundedRect(int width, int height, float radius, Color color, float inset) {
  Image img(width, height, 0);
  const float w = static_cast<float>(width) - 2 * inset, h = static_cast<float>(height) - 2 * inset;
  // Capped at half the shorter side, so the inner box never gets a negative size from a large
  // radius: 20 x 10 with radius 8 uses 5.
  const float r = std::min(radius, std::min(w, h) / 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float d = RoundedRectDistance(static_cast<float>(x) + 0.5f - inset, static_cast<float>(y) + 0.5f - inset, w, h, r);
      if (d < 0.5f) img.Set(x, y, WithCoverage(color, 0.5f - d));
    }
  }
  return img;
}

Image ImageDraw::RoundedRectRing(int width, int height, float radius, float thickness, Color color, float inset) {
  Image img(width, height, 0);
  const float w = static_cast<float>(width) - 2 * inset, h = static_cast<float>(height) - 2 * inset;
  const float r = std::min(radius, std::min(w, h) / 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float d = RoundedRectDistance(static_cast<float>(x) + 0.5f - inset, static_cast<float>(y) + 0.5f - inset, w, h, r);
      const float outer = 0.5f - d;
      // Fades out at the band's inner edge. With thickness 2, d = -1 is fully covered, d = -2 half
      // and d = -2.5 not at all.
      const float inner = d + thickness + 0.5f;
      const float cov = std::min(Clamp01(outer), Clamp01(inner));
      if (cov > 0) img.Set(x, y, WithCoverage(color, cov));
    }
  }
  return img;
}

Image ImageDraw::Circle(int size, Color color) {
  Image img(size, size, 0);
  // Half a pixel smaller than the image, so the fade ends exactly at the image's border instead of
  // being cut off.
  const float c = static_cast<float>(size) / 2, r = c - 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      const float d = std::sqrt(dx * dx + dy * dy) - r;
      if (d < 0.5f) img.Set(x, y, WithCoverage(color, 0.5f - d));
    }
  }
  return img;
}

}  // namespace engine
