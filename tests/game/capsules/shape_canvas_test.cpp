// Filling by blocks skips and fills whole blocks from one sample; the layer must match sampling
// every pixel exactly, for shapes small and large, thin rings, holes, edges crossing the canvas
// border and scales that leave partial blocks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/art/ShapeCanvas.h"

namespace game {
namespace {

float Circle(float x, float y, float cx, float cy, float r) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; }

struct Case {
  const char* name;
  float width, height, ppu;
  ShapeCanvas::Field distance;
  bool ring;
};

TEST(ShapeCanvas, BlocksGiveTheSameLayerAsEveryPixel) {
  const Case cases[] = {
      {"large disc", 4, 4, 64, [](float x, float y) { return Circle(x, y, 0, 0, 1.7f); }, false},
      {"speck", 5, 3, 37, [](float x, float y) { return Circle(x, y, 1.2f, -0.4f, 0.02f); }, false},
      {"crescent", 3, 3, 50,
       [](float x, float y) { return std::max(Circle(x, y, -0.3f, 0.2f, 1), -Circle(x, y, 0, 0, 1)); }, false},
      {"thin ring", 2, 2, 90, [](float x, float y) { return Circle(x, y, 0, 0, 0.7f); }, true},
      {"past the border", 1.3f, 0.7f, 61, [](float x, float y) { return Circle(x, y, 0.6f, 0.3f, 0.5f); }, false},
      {"half plane", 2.1f, 1.9f, 33, [](float x, float y) { return -y + 0.013f; }, false},
  };
  for (const Case& c : cases) {
    const ShapeCanvas canvas(c.width, c.height, c.ppu);
    const ShapeCanvas::Field shade = [](float x, float y) { return 0.5f + 0.2f * x - 0.1f * y; };
    const Coverage fast = c.ring ? canvas.Ring(c.distance, 0.05f) : canvas.Fill(c.distance, shade);
    const Coverage slow = c.ring ? canvas.Fill([&](float x, float y) { return std::fabs(c.distance(x, y)) - 0.025f; },
                                               nullptr, true)
                                 : canvas.Fill(c.distance, shade, true);
    ASSERT_EQ(fast.alpha.size(), slow.alpha.size()) << c.name;
    size_t covered = 0, differ = 0;
    for (size_t i = 0; i < fast.alpha.size(); ++i) {
      covered += slow.alpha[i] > 0;
      differ += fast.alpha[i] != slow.alpha[i] || (!slow.shade.empty() && fast.shade[i] != slow.shade[i]);
    }
    EXPECT_GT(covered, 0u) << c.name;
    EXPECT_EQ(differ, 0u) << c.name;
  }
}

}  // namespace
}  // namespace game
