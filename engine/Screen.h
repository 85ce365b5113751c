#pragma once
// The drawable surface in pixels, its dpi and the safe area (origin bottom-left). A window on a
// desktop reports its real size; --device simulates a phone or tablet with notch insets.
#include <cmath>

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
  // Screen units per point, the unit that fixed-size things (an ad strip of 320 by 50) are given in.
  // A point is a 1x screen's unit: 1/163 inch on a phone, a pixel of a 96-dpi desktop. A window or a
  // simulated device laid out in points (under about 200 units an inch) gets 1; a screen given
  // in its panel's pixels gets its system's scale, the nearest half step to dpi / 163 (326 ppi: 2,
  // 460: 3), never under 1, so a low-density screen's point stays its pixel.
  float PointScale() const {
    const float steps = std::round(2 * dpi / 163.0f) / 2;
    return steps > 1 ? steps : 1.0f;
  }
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
