// The software renderer draws the headless screenshots that tests and people look at.
#include <gtest/gtest.h>

#include <set>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/Textures.h"

namespace engine {
namespace {

// A translucent quad split along either diagonal covers every pixel exactly once: a pixel centre on
// the shared edge blended twice would show the diagonal as a darker seam.
TEST(SoftwareRasterizer, ATranslucentQuadHasNoSeamAlongItsDiagonal) {
  Screen screen;
  screen.Set(8, 8, 96);
  Camera camera;
  camera.SetScreen(&screen);
  camera.orthographicSize = 4;  // one unit per pixel, so the diagonal runs through pixel centres
  camera.backgroundColor = {1, 1, 1, 1};
  for (const bool otherDiagonal : {false, true}) {
    DrawList list;
    const uint32_t base = list.BeginItem(0, 0, 0, nullptr);
    for (const Vec2 p : {Vec2{-4, -4}, Vec2{4, -4}, Vec2{4, 4}, Vec2{-4, 4}}) list.AddVertex({p, {0, 0, 0, 0.5f}, {}});
    const uint32_t order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 1, 3, 1, 2, 3}};
    for (const uint32_t i : order[otherDiagonal]) list.AddIndex(base + i);
    list.EndItem();
    Image image;
    SoftwareRasterizer::Render(list, camera, 8, 8, image);
    std::set<uint32_t> shades;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) shades.insert(image.At(x, y));
    }
    EXPECT_EQ(shades.size(), 1u) << (otherDiagonal ? "split 1-3" : "split 0-2");
  }
}

// A texture copied one texel to a pixel from a quad on half-pixel corners, as tiles lie at many
// window sizes: pixel centres fall on texel edges, and corners a transform rounded a hair apart
// must still give whole rows. The quad covers the rows a window's copy covers (centres in
// (top, bottom]) and every row is one texel row, the same across: no stray ticks along an edge.
TEST(SoftwareRasterizer, AHalfPixelQuadCopiesWholeTexelRows) {
  Screen screen;
  screen.Set(40, 20, 96);
  Camera camera;
  camera.SetScreen(&screen);
  camera.orthographicSize = 10;  // one unit per pixel; world (0, 0) is the screen's centre
  camera.backgroundColor = {1, 1, 1, 1};
  Image stripes(32, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) stripes.Set(x, y, y % 2 ? 0x000000FFu : 0x00000000u);  // black rows 1, 3, 5, 7
  }
  const TextureId tex = Textures::Create(stripes, false);
  // Rows 4.5 .. 12.5 from the top; the corners differ in their last bits, as a transform leaves them.
  const float top = 10 - 4.5f, bottom = 10 - 12.5f;
  const Vec2 corners[4] = {{-16.0f, bottom + 2e-6f}, {16.0f, bottom - 3e-6f}, {16.0f, top + 2e-6f}, {-16.0f, top - 4e-6f}};
  DrawList list;
  list.BeginItem(0, 0, tex, nullptr);
  list.AddQuad(corners, {0, 0}, {1, 1}, {1, 1, 1, 1});
  list.EndItem();
  Image image;
  SoftwareRasterizer::Render(list, camera, 40, 20, image);
  for (int y = 0; y < 20; ++y) {
    const bool covered = y >= 5 && y <= 12;
    const uint32_t expected = covered && (y - 5) % 2 ? 0x000000FFu : 0xFFFFFFFFu;
    for (int x = 4; x < 36; ++x) EXPECT_EQ(image.At(x, y), expected) << "pixel " << x << "," << y;
  }
}

}  // namespace
}  // namespace engine
