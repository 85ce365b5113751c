// The capsule art baked from shapes: every sprite lies inside the one texture and shows something,
// the layers of a group share a canvas, and a second bake keeps the texture.
#include <gtest/gtest.h>

#include "engine/Textures.h"
#include "game/art/CapsuleArt.h"
#include "game/art/CapsuleArtBaker.h"

namespace game {
namespace {

int OpaqueTexels(const engine::Image& img, const engine::Rect& r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
      if ((img.At(x, y) & 0xFF) > 128) ++n;
    }
  }
  return n;
}

TEST(CapsuleArt, EverySpriteIsInsideTheTextureAndShowsItsShape) {
  CapsuleArt art;
  art.Bake(48);
  ASSERT_TRUE(art.Baked());
  const engine::Image& img = engine::Textures::Get(art.Texture())->image;
  const CapsuleArt::Sprites& s = art.sprites();
  const engine::Sprite* all[] = {&s.bodyFill,   &s.bodyOutline,       &s.glass,          &s.glint,
                                 &s.balls,      &s.chute,             &s.crankFill,      &s.crankOutline,
                                 &s.capsuleTop, &s.capsuleBottom,     &s.capsuleTopOutline, &s.capsuleBottomOutline,
                                 &s.capsuleShine};
  for (const engine::Sprite* sp : all) {
    EXPECT_EQ(sp->texture, art.Texture());
    EXPECT_GE(sp->region.x, 0);
    EXPECT_GE(sp->region.y, 0);
    EXPECT_LE(sp->region.XMax(), static_cast<float>(img.width));
    EXPECT_LE(sp->region.YMax(), static_cast<float>(img.height));
    EXPECT_GT(OpaqueTexels(img, sp->region), 10) << "an empty layer at " << sp->region.x << "," << sp->region.y;
  }
  // One canvas per group, in world units at the baked scale: the layers stack on one object.
  EXPECT_EQ(s.bodyFill.region.width, s.glass.region.width);
  EXPECT_EQ(s.bodyFill.region.height, s.chute.region.height);
  EXPECT_NEAR(s.bodyFill.WorldSize().x, CapsuleArtBaker::MachineWidth, 0.05f);
  EXPECT_NEAR(s.crankFill.WorldSize().y, CapsuleArtBaker::CrankSize, 0.05f);
  // The two halves of the capsule do not overlap: top above the middle, bottom below.
  EXPECT_GT(OpaqueTexels(img, {s.capsuleTop.region.x, s.capsuleTop.region.y, s.capsuleTop.region.width,
                               s.capsuleTop.region.height / 2 - 2}), 50);
  EXPECT_EQ(OpaqueTexels(img, {s.capsuleTop.region.x, s.capsuleTop.region.y + s.capsuleTop.region.height / 2 + 2,
                               s.capsuleTop.region.width, s.capsuleTop.region.height / 2 - 2}), 0);
  const engine::TextureId id = art.Texture();
  art.Bake(96);
  EXPECT_EQ(art.Texture(), id);
}

}  // namespace
}  // namespace game
