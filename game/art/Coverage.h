#pragma once
// A greyscale layer being baked: per-pixel coverage (alpha) and shade (the white level the
// renderer's colour is multiplied by). Bakers work on these and the atlas copies them in as RGBA.
#include <cstddef>
#include <vector>

namespace game {

struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<float> alpha;
  std::vector<float> shade;  // empty: white everywhere

  Coverage() = default;
  Coverage(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
  // 0 outside the layer, so kernels can read past the edges.
  float At(int x, int y) const { return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : alpha[Index(x, y)]; }
};

}  // namespace game
