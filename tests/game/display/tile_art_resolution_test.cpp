// Art baked for the screen follows a large, settled resize: baked again once for the new size,
// every display's sprites fetched anew at the same world size; small or passing resizes bake nothing.
#include <gtest/gtest.h>

#include "engine/SpriteRenderer.h"
#include "game/display/TileArtResolution.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class TileArtResolutionTest : public HeadlessGame {};

TEST_F(TileArtResolutionTest, ALargeSettledResizeBakesTheArtAgainForIt) {
  artFace = 60;  // the 540 x 960 screen: 960 pixels over 16 units
  StartScene();
  TileArtResolution* art = play->tileArt;
  ASSERT_NE(art, nullptr);
  const TileDisplay* tile = builder().BoardDisplay().front().second.Display;
  const engine::Vec2 worldSize = tile->tileFillSr->sprite.WorldSize();

  scene->screen().Set(567, 1008, 96);  // a twentieth larger: the art still fits
  Step(60);
  EXPECT_EQ(art->Rebakes(), 0);

  scene->screen().Set(1080, 1920, 96);  // dragged through a size on the way...
  Step(5);
  scene->screen().Set(810, 1440, 96);  // ...to half as large again, where it stays
  Step(60);
  EXPECT_EQ(art->Rebakes(), 1);
  // Baked for the tiles as drawn now: the camera's pixels per unit at the fitted board's scale.
  const float drawn = scene->camera().PixelsPerUnit() * play->boardRoot->lossyScale().x;
  EXPECT_NEAR(static_cast<float>(art->BakedFace()), drawn, 4.0f);
  EXPECT_GT(art->BakedFace(), 80);
  for (const TileDisplay* d : play->pool->Made()) {
    EXPECT_EQ(d->tileFillSr->sprite.pixelsPerUnit, static_cast<float>(art->BakedFace()));
    // The face is one unit either way; only the padding's few texels round differently.
    EXPECT_NEAR(d->tileFillSr->sprite.WorldSize().x, worldSize.x, 0.05f);
    EXPECT_NEAR(d->tileFillSr->sprite.WorldSize().y, worldSize.y, 0.05f);
  }
}

}  // namespace
}  // namespace game::testing
