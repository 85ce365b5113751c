#pragma once
// The capsule screen's art in one texture from CapsuleArtBaker's layers. Start-up only lays it out
// (sprites and the texture's size); the pixels, 3-4 MB, are drawn when the capsule screen first
// opens, which many sessions never reach. Sprites are white (tinted by their renderers) with centre pivots at one pixels-per-unit scale,
// so a sprite's world size is the baker's canvas size.
#include <array>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Textures.h"

namespace game {

class CapsuleArt {
 public:
  struct Sprites {
    engine::Sprite bodyFill, bodyOutline, glass, glint, balls, chute;
    engine::Sprite crankFill, crankOutline;
    engine::Sprite capsuleTop, capsuleBottom, capsuleTopOutline, capsuleBottomOutline, capsuleShine;
    // In the order the baker's layers come.
    std::array<engine::Sprite*, 13> All() {
      return {&bodyFill,  &bodyOutline, &glass,         &glint,         &balls,
              &chute,     &crankFill,   &crankOutline,  &capsuleTop,    &capsuleBottom,
              &capsuleTopOutline, &capsuleBottomOutline, &capsuleShine};
    }
  };

  CapsuleArt() = default;
  CapsuleArt(const CapsuleArt&) = delete;
  CapsuleArt& operator=(const CapsuleArt&) = delete;

  // Where each sprite lies, from the canvas sizes alone.
  struct Layout {
    int width = 0, height = 0;
    Sprites sprites;
  };
  // The art's pixels and where each sprite lies in them, before there is a texture: pure pixel
  // work, so it can run on any thread.
  struct Drawn {
    engine::Image image;
    Sprites sprites;
  };
  static Drawn Draw(float pixelsPerUnit = 64);

  // Sprites and a texture of the right size, without pixels; EnsureDrawn fills it.
  void Prepare(float pixelsPerUnit = 64);
  void EnsureDrawn();

  // Drawn at once. Baking again (another resolution) keeps the texture id.
  void Bake(float pixelsPerUnit = 64) { Upload(Draw(pixelsPerUnit)); }
  // Makes (or refills) the texture from drawn art; on the thread that owns the textures.
  void Upload(Drawn drawn);
  const Sprites& sprites() const { return _sprites; }
  engine::TextureId Texture() const { return _texture; }
  bool Baked() const { return _texture != 0; }

 private:
  Sprites _sprites;
  engine::TextureId _texture = 0;
  float _ppu = 64;
  bool _drawn = false;
};

}  // namespace game
