#pragma once
// Paints a few sprites, each tinted, one over another onto transparent pixels, and hands back the
// picture with straight alpha: drawn with ordinary blending, it then looks like the sprites drawn
// one by one. Sprites are copied one texel to one pixel, each with its top-left at a whole pixel.
//
// A window backend paints on its own copies of the textures (a texture's CPU pixels may have been
// released after upload); without one the CPU paints from the textures' pixels, blending as a
// window does (8-bit tint, then source over), so headless pictures match.
#include <functional>
#include <vector>

#include "engine/Image.h"
#include "engine/Sprite.h"

namespace engine {

struct LookLayer {
  Sprite sprite;  // its region is copied whole
  Color color;
  int x = 0, y = 0;  // top-left in the picture, pixels
};

class LookComposer {
 public:
  using Backend = std::function<bool(const std::vector<LookLayer>& layers, int width, int height, Image& out)>;

  // False when the layers cannot be painted (no pixels, no backend): draw them one by one instead.
  static bool Compose(const std::vector<LookLayer>& layers, int width, int height, Image& out);
  // The CPU painter, also what Compose uses without a backend.
  static bool ComposeFromPixels(const std::vector<LookLayer>& layers, int width, int height, Image& out);
  static void SetBackend(Backend backend);
  static bool HasBackend();
  static void Reset() { SetBackend(nullptr); }

  // Premultiplied 8-bit channels back to straight ones, in place (what a render target holds after
  // blending onto transparent pixels).
  static void Unpremultiply(Image& image);
};

}  // namespace engine
