#pragma once
// Draws a sorted DrawList into an Image on the CPU: nearest texel, straight alpha blending. Slow
// but exact and dependency-free, so headless runs can write screenshots and tests can check pixels
// without a display.
#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Image.h"

namespace engine {

class SoftwareRasterizer {
 public:
  static void Render(const DrawList& sorted, const Camera& camera, int width, int height, Image& out);
};

}  // namespace engine
