/*
 * Draws the layers of a tile body in one pass over a shared canvas. Each pixel gets two
 * rounded-rectangle distances, one to the face and one to the face plus lip, and fill, side and
 * outline are all derived from them, which keeps the layers aligned.
 */
#include "game/art/TileBodyBaker.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageDraw.h"

namespace game {

TileBodyLayers TileBodyBaker::Bake(const Style& style) {
  const int w = style.face + 2 * style.padding;
  const int h = style.face + style.depth + 2 * style.padding;
  const auto pad = static_cast<float>(style.padding);
  const auto face = static_cast<float>(style.face);
  const float tall = face + static_cast<float>(style.depth);
  TileBodyLayers out;
  out.fill = Coverage(w, h);
  out.side = Coverage(w, h);
  out.outline = Coverage(w, h);
  out.fill.shade.assign(out.fill.alpha.size(), 1.0f);
  out.side.shade.assign(out.side.alpha.size(), 1.0f);

  // The face is inset by half the rim so the rim covers its edge instead of leaving a gap.
  const float inset = style.outlineWidth * 0.5f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Removing the padding puts the face's top left corner at 0, 0.
      const float px = static_cast<float>(x) + 0.5f - pad, py = static_cast<float>(y) + 0.5f - pad;
      const size_t i = out.fill.Index(x, y);
      const float dFace = engine::ImageDraw::RoundedRectDistance(px, py, face, face, style.radius);
      const float dTall = engine::ImageDraw::RoundedRectDistance(px, py, face, tall, style.radius);

      out.fill.alpha[i] = std::clamp(0.5f - (dFace + inset * 0.5f), 0.0f, 1.0f);
      out.fill.shade[i] = 1.0f - 0.07f * std::clamp(py / face, 0.0f, 1.0f);
      out.side.alpha[i] = std::clamp(0.5f - dTall, 0.0f, 1.0f);
      // Darkening starts at the face's middle: with the default sizes, shade goes from 1 at py 72
      // to 0.78 at 160.
      out.side.shade[i] = 1.0f - 0.22f * std::clamp((py - face * 0.5f) / (tall - face * 0.5f), 0.0f, 1.0f);

      // The smaller of the two ramps leaves a band from the outer edge to outlineWidth inside it.
      const float rim = std::min(std::clamp(0.5f - dTall, 0.0f, 1.0f), std::clamp(dTall + style.outlineWidth + 0.5f, 0.0f, 1.0f));
      // Seam: the face's edge in its lower half, where the lip shows below it.
      float seam = 0;
      if (py > face * 0.5f) {
        seam = std::clamp(0.5f - (std::fabs(dFace + style.seamWidth * 0.5f) - style.seamWidth * 0.5f), 0.0f, 1.0f);
      }
      out.outline.alpha[i] = std::max(rim, seam);
    }
  }
  // The pivot counts from the bottom: by default (16 + 2 + 72) / 164, about 0.549.
  out.pivot = {0.5f, (static_cast<float>(style.depth) + pad + face * 0.5f) / static_cast<float>(h)};
  return out;
}

}  // namespace game
