// The software renderer draws the headless screenshots that tests and people look at.
#include <gtest/gtest.h>

#include <set>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"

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

}  // namespace
}  // namespace engine
