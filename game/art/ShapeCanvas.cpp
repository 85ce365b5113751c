/*
 * Rasterises signed distance functions into coverage layers, working in blocks of 8 x 8 pixels.
 * Fill tests a block's centre first and samples single pixels where that test cannot settle the
 * block or shading is wanted; Ring reuses Fill with a changed distance.
 */
#include "game/art/ShapeCanvas.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr int kBlock = 8;
// From a block's centre to its farthest pixel centre, plus a pixel for rounding, in pixels.
const float kReach = static_cast<float>(kBlock - 1) / 2 * std::sqrt(2.0f) + 1.0f;

}  // namespace

ShapeCanvas::ShapeCanvas(float worldW, float worldH, float ppu)
    : _w(std::max(4, static_cast<int>(std::lround(worldW * ppu)))),
      _h(std::max(4, static_cast<int>(std::lround(worldH * ppu)))),
      _ppu(ppu) {}

// Pixel centres are mapped, hence the half: 10 pixels at 1 per unit run from -4.5 to 4.5.
float ShapeCanvas::X(int px) const { return (static_cast<float>(px) + 0.5f - static_cast<float>(_w) / 2) / _ppu; }
float ShapeCanvas::Y(int py) const { return (static_cast<float>(_h) / 2 - static_cast<float>(py) - 0.5f) / _ppu; }

Coverage ShapeCanvas::Fill(const Field& d, const Field& shade, bool everyPixel) const {
  Coverage c(_w, _h);
  if (shade) c.shade.assign(c.alpha.size(), 1.0f);
  for (int by = 0; by < _h; by += kBlock) {
    for (int bx = 0; bx < _w; bx += kBlock) {
      const int ex = std::min(bx + kBlock, _w), ey = std::min(by + kBlock, _h);
      // Alpha is 0 from half a pixel outside the edge and 1 from half a pixel inside.
      enum { Sample, Empty, Full } block = Sample;
      if (!everyPixel) {
        const float centre =
            d((X(bx) + X(ex - 1)) / 2, (Y(by) + Y(ey - 1)) / 2) * _ppu;
        // kReach is about 5.95, so a block is skipped from 6.45 pixels outside; its pixels lie at
        // most 4.95 from the centre and stay at alpha 0.
        if (centre >= 0.5f + kReach) block = Empty;
        else if (centre <= -0.5f - kReach) block = Full;
      }
      if (block == Empty) continue;
      for (int py = by; py < ey; ++py) {
        for (int px = bx; px < ex; ++px) {
          const size_t i = c.Index(px, py);
          c.alpha[i] = block == Full ? 1.0f : std::clamp(0.5f - d(X(px), Y(py)) * _ppu, 0.0f, 1.0f);
          if (shade && c.alpha[i] > 0) c.shade[i] = std::clamp(shade(X(px), Y(py)), 0.0f, 1.0f);
        }
      }
    }
  }
  return c;
}

Coverage ShapeCanvas::Ring(const Field& d, float width) const {
  // Taking the absolute value and an offset keeps the distance's rate of change, so Fill's block
  // test still holds.
  return Fill([&](float x, float y) { return std::fabs(d(x, y)) - width / 2; });
}

}  // namespace game
