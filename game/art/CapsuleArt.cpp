/*
 * Packs thirteen coverage layers into one texture and keeps the sprites that point into it.
 * Arrange places the regions from the canvas sizes, and Draw bakes the layers and copies them to
 * those places. Prepare sets up sprites and a texture without pixels for EnsureDrawn to fill
 * later, while Upload takes finished art directly. Draw and Prepare clamp the scale alike, so the
 * regions laid out first match the pixels drawn later.
 */
#include "game/art/CapsuleArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "game/art/CapsuleArtBaker.h"
#include "game/art/ShapeCanvas.h"

namespace game {
namespace {

// Adding 0.5 rounds to nearest: an input of 0.5 gives 127.5, then 128 once the fraction is cut.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Size {
  int w, h;
};

// Shelves in layer order; the width fits the machine's canvas twice, so its layers pair up.
CapsuleArt::Layout Arrange(float ppu) {
  const ShapeCanvas machine(CapsuleArtBaker::MachineWidth, CapsuleArtBaker::MachineHeight, ppu);
  const ShapeCanvas crank(CapsuleArtBaker::CrankSize, CapsuleArtBaker::CrankSize, ppu);
  const ShapeCanvas capsule(CapsuleArtBaker::CapsuleSize, CapsuleArtBaker::CapsuleSize, ppu);
  const Size m{machine.Width(), machine.Height()}, k{crank.Width(), crank.Height()},
      c{capsule.Width(), capsule.Height()};
  // Must keep the order of Sprites::All and of the layers array in Draw, since the three are
  // matched by index.
  const Size sizes[] = {m, m, m, m, m, m, k, k, c, c, c, c, c};
  CapsuleArt::Layout out;
  // Leaves room for 2-pixel gaps: with m.w at 100 the width is 208, the first two layers start at
  // 2 and 104, and a third at 206 no longer fits and wraps to a new row.
  out.width = m.w * 2 + 8;
  int x = 2, y = 2, row = 0;
  const auto targets = out.sprites.All();
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const Size s = sizes[i];
    if (x + s.w + 2 > out.width) {
      x = 2;
      y += row + 2;
      row = 0;
    }
    engine::Sprite& sprite = *targets[i];
    sprite.region = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(s.w), static_cast<float>(s.h)};
    sprite.pivot = {0.5f, 0.5f};
    sprite.pixelsPerUnit = ppu;
    x += s.w + 2;
    row = std::max(row, s.h);
    // Updated for each sprite because a row's height is known only once its tallest member is
    // placed; the final value includes the bottom margin.
    out.height = y + row + 2;
  }
  return out;
}

}  // namespace

CapsuleArt::Drawn CapsuleArt::Draw(float ppu) {
  ppu = std::clamp(ppu, 8.0f, 256.0f);
  const MachineLayers machine = CapsuleArtBaker::BakeMachine(ppu);
  const CrankLayers crank = CapsuleArtBaker::BakeCrank(ppu);
  const CapsuleLayers capsule = CapsuleArtBaker::BakeCapsule(ppu);
  const Coverage* layers[] = {&machine.bodyFill, &machine.bodyOutline, &machine.glass, &machine.glint,
                              &machine.balls,    &machine.chute,       &crank.fill,    &crank.outline,
                              &capsule.top,      &capsule.bottom,      &capsule.topOutline, &capsule.bottomOutline, &capsule.shine};
  Layout layout = Arrange(ppu);
  Drawn out;
  // Unpainted pixels are white with zero alpha, so filtering at a shape's edge mixes in white
  // rather than a dark fringe.
  out.image = engine::Image(layout.width, layout.height, 0xFFFFFF00u);
  engine::Image& image = out.image;
  const auto targets = layout.sprites.All();
  for (size_t k = 0; k < std::size(layers); ++k) {
    const Coverage& layer = *layers[k];
    const engine::Rect& at = targets[k]->region;
    // The layout is made from the canvas sizes alone; a layer of another size would be cut.
    const int w = std::min(layer.width, static_cast<int>(at.width)), h = std::min(layer.height, static_cast<int>(at.height));
    const int ox = static_cast<int>(at.x), oy = static_cast<int>(at.y);
    const bool shaded = !layer.shade.empty();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = layer.Index(x, y);
        if (layer.alpha[i] <= 0) continue;
        // A layer without shade values is written plain white, leaving its colour entirely to the
        // tint.
        const uint8_t s = shaded ? Byte(layer.shade[i]) : uint8_t{255};
        uint8_t* px = &image.pixels[(static_cast<size_t>(oy + y) * static_cast<size_t>(image.width) +
                                     static_cast<size_t>(ox + x)) * 4];
        px[0] = px[1] = px[2] = s;
        px[3] = Byte(layer.alpha[i]);
      }
    }
  }
  out.sprites = layout.sprites;
  return out;
}

void CapsuleArt::Upload(Drawn drawn) {
  if (_texture) {
    engine::Textures::Update(_texture, std::move(drawn.image));
  } else {
    _texture = engine::Textures::Create(std::move(drawn.image), true);
  }
  // Only the image was moved out above; the sprites in drawn are still intact.
  _sprites = drawn.sprites;
  for (engine::Sprite* s : _sprites.All()) s->texture = _texture;
  _drawn = true;
}

void CapsuleArt::Prepare(float ppu) {
  _ppu = std::clamp(ppu, 8.0f, 256.0f);
  const Layout layout = Arrange(_ppu);
  // The texture's size without its pixels: nothing is drawn from it until they come.
  engine::Image sized;
  sized.width = layout.width;
  sized.height = layout.height;
  if (_texture) {
    engine::Textures::Update(_texture, std::move(sized));
  } else {
    _texture = engine::Textures::Create(std::move(sized), true);
  }
  _sprites = layout.sprites;
  for (engine::Sprite* s : _sprites.All()) s->texture = _texture;
  // Makes the next EnsureDrawn draw again at the new scale, even if art was uploaded before.
  _drawn = false;
}

void CapsuleArt::EnsureDrawn() {
  // Does nothing until Prepare has made a texture; once the art is drawn, repeated calls end here.
  if (_drawn || !_texture) return;
  Upload(Draw(_ppu));
  // Drawn once and never changed: a window keeps only its own copy.
  engine::Textures::SetReleaseAfterUpload(_texture, true);
}

}  // namespace game
