#include "engine/LookComposer.h"

#include <algorithm>
#include <cmath>

#include "engine/ProcessState.h"
#include "engine/Textures.h"

namespace engine {
namespace {

LookComposer::Backend& TheBackend() {
  static LookComposer::Backend backend;
  return backend;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

void LookComposer::SetBackend(Backend backend) { TheBackend() = std::move(backend); }
bool LookComposer::HasBackend() { return static_cast<bool>(TheBackend()); }

bool LookComposer::Compose(const std::vector<LookLayer>& layers, int width, int height, Image& out) {
  if (width <= 0 || height <= 0) return false;
  if (TheBackend()) return TheBackend()(layers, width, height, out);
  return ComposeFromPixels(layers, width, height, out);
}

bool LookComposer::ComposeFromPixels(const std::vector<LookLayer>& layers, int width, int height, Image& out) {
  if (width <= 0 || height <= 0) return false;
  // Premultiplied, in floats: the layers' edges keep their exact weight until the one rounding.
  std::vector<float> acc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f);
  for (const LookLayer& layer : layers) {
    if (!layer.sprite.Valid()) continue;
    const TextureEntry* tex = Textures::Get(layer.sprite.texture);
    // Nothing has been written to out yet, so failing here leaves it as the caller passed it.
    if (!tex || !tex->image.HasPixels()) return false;
    const Image& src = tex->image;
    const int rx = static_cast<int>(std::lround(layer.sprite.region.x));
    const int ry = static_cast<int>(std::lround(layer.sprite.region.y));
    const int rw = static_cast<int>(std::lround(layer.sprite.region.width));
    const int rh = static_cast<int>(std::lround(layer.sprite.region.height));
    const float tint[4] = {static_cast<float>(Byte(layer.color.r)), static_cast<float>(Byte(layer.color.g)),
                           static_cast<float>(Byte(layer.color.b)), static_cast<float>(Byte(layer.color.a))};
    for (int j = 0; j < rh; ++j) {
      const int sy = ry + j, dy = layer.y + j;
      // Texels outside the source or the picture are skipped, so a layer may hang over an edge:
      // with layer.x = -3 the first column painted is i = 3.
      if (sy < 0 || sy >= src.height || dy < 0 || dy >= height) continue;
      for (int i = 0; i < rw; ++i) {
        const int sx = rx + i, dx = layer.x + i;
        if (sx < 0 || sx >= src.width || dx < 0 || dx >= width) continue;
        const uint8_t* s = &src.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)) * 4];
        const float a = static_cast<float>(s[3]) * tint[3] / (255.0f * 255.0f);
        if (a <= 0) continue;
        float* d = &acc[(static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(dx)) * 4];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<float>(s[c]) * tint[c] / (255.0f * 255.0f) * a + d[c] * (1 - a);
        // Coverage builds up without passing 1: alpha 0.5 over alpha 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75.
        d[3] = a + d[3] * (1 - a);
      }
    }
  }
  out = Image(width, height);
  for (size_t k = 0; k < acc.size(); k += 4) {
    const float a = acc[k + 3];
    if (a <= 0) continue;
    for (size_t c = 0; c < 3; ++c) out.pixels[k + c] = Byte(acc[k + c] / a);
    out.pixels[k + 3] = Byte(a);
  }
  return true;
}

void LookComposer::Unpremultiply(Image& image) {
  for (size_t k = 0; k + 3 < image.pixels.size(); k += 4) {
    const unsigned a = image.pixels[k + 3];
    if (a == 0 || a == 255) {
      if (a == 0) image.pixels[k] = image.pixels[k + 1] = image.pixels[k + 2] = 0;
      continue;
    }
    // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
    // channel larger than its alpha would come out above 255, so min caps it before the cast can
    // wrap.
    for (size_t c = 0; c < 3; ++c) image.pixels[k + c] = static_cast<uint8_t>(std::min(255u, (image.pixels[k + c] * 255u + a / 2) / a));
  }
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"LookComposer", engine::ResetStage::Engine,
                                                           &engine::LookComposer::Reset};
}  // namespace
