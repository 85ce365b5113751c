#include "game/art/CapsuleArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Image.h"
#include "game/art/CapsuleArtBaker.h"

namespace game {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Packer {
  int width = 0, height = 0, x = 2, y = 2, row = 0;
  struct Placed {
    const Coverage* layer;
    int x, y;
  };
  std::vector<Placed> placed;
  explicit Packer(int w) : width(w) {}
  Placed& Place(const Coverage& layer) {
    if (x + layer.width + 2 > width) {
      x = 2;
      y += row + 2;
      row = 0;
    }
    placed.push_back({&layer, x, y});
    x += layer.width + 2;
    row = std::max(row, layer.height);
    height = y + row + 2;
    return placed.back();
  }
};

}  // namespace

CapsuleArt::Drawn CapsuleArt::Draw(float ppu) {
  Drawn out;
  ppu = std::clamp(ppu, 8.0f, 256.0f);
  const MachineLayers machine = CapsuleArtBaker::BakeMachine(ppu);
  const CrankLayers crank = CapsuleArtBaker::BakeCrank(ppu);
  const CapsuleLayers capsule = CapsuleArtBaker::BakeCapsule(ppu);

  const Coverage* layers[] = {&machine.bodyFill, &machine.bodyOutline, &machine.glass, &machine.glint,
                              &machine.balls,    &machine.chute,       &crank.fill,    &crank.outline,
                              &capsule.top,      &capsule.bottom,      &capsule.topOutline, &capsule.bottomOutline, &capsule.shine};
  const auto targets = out.sprites.All();
  // Wide enough for the machine's canvas twice, so its layers pair up in rows.
  Packer packer(machine.bodyFill.width * 2 + 8);
  for (const Coverage* layer : layers) packer.Place(*layer);

  engine::Image& image = out.image;
  image = engine::Image(packer.width, packer.height, 0xFFFFFF00u);
  for (size_t k = 0; k < packer.placed.size(); ++k) {
    const auto& p = packer.placed[k];
    const Coverage& layer = *p.layer;
    const bool shaded = !layer.shade.empty();
    for (int y = 0; y < layer.height; ++y) {
      for (int x = 0; x < layer.width; ++x) {
        const size_t i = layer.Index(x, y);
        if (layer.alpha[i] <= 0) continue;
        const uint8_t s = shaded ? Byte(layer.shade[i]) : uint8_t{255};
        uint8_t* px = &image.pixels[(static_cast<size_t>(p.y + y) * static_cast<size_t>(image.width) +
                                     static_cast<size_t>(p.x + x)) * 4];
        px[0] = px[1] = px[2] = s;
        px[3] = Byte(layer.alpha[i]);
      }
    }
    engine::Sprite& sprite = *targets[k];
    sprite.region = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(layer.width),
                     static_cast<float>(layer.height)};
    sprite.pivot = {0.5f, 0.5f};
    sprite.pixelsPerUnit = ppu;
  }
  return out;
}

void CapsuleArt::Upload(Drawn drawn) {
  if (_texture) {
    engine::Textures::Update(_texture, std::move(drawn.image));
  } else {
    _texture = engine::Textures::Create(std::move(drawn.image), true);
  }
  _sprites = drawn.sprites;
  for (engine::Sprite* s : _sprites.All()) s->texture = _texture;
}

}  // namespace game
