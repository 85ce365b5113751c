#pragma once
// The drawable surface in pixels, its dpi and the safe area (origin bottom-left). A window on a
// desktop reports its real size; --device simulates a phone or tablet with notch insets.
#include "engine/Math.h"

namespace engine {

struct Screen {
  int width = 540;
  int height = 960;
  float dpi = 96;
  Rect safeArea{0, 0, 540, 960};
  // False while the surface has no area (a minimised window, or one sized 0 x 0): width and height
  // then hold 1 so nothing divides by zero, but nothing should be laid out for them.
  bool hasArea = true;

  // Keeps the safe area inside the screen; a 1x1 or 0x0 window must not produce negative sizes.
  void Set(int w, int h, float dotsPerInch, float insetTop = 0, float insetBottom = 0, float insetLeft = 0,
           float insetRight = 0);
  float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

inline void Screen::Set(int w, int h, float dotsPerInch, float insetTop, float insetBottom, float insetLeft,
                        float insetRight) {
  hasArea = w >= 1 && h >= 1;
  width = w < 1 ? 1 : w;
  height = h < 1 ? 1 : h;
  dpi = dotsPerInch > 0 ? dotsPerInch : 96;
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  const float l = std::min(insetLeft, fw), r = std::min(insetRight, fw - l);
  const float b = std::min(insetBottom, fh), t = std::min(insetTop, fh - b);
  safeArea = {l, b, fw - l - r, fh - b - t};
}

}  // namespace engine
