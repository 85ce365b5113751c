// The layer's one rule for a correct picture: an item it holds never lies above an item drawn over
// it where the two overlap.
#include "engine/LayerCache.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Three untextured squares in world units on a 100 x 100 pixel screen (camera: 10 units tall).
struct Squares {
  int a = 1, b = 2, c = 3;  // stand-ins for renderers
  DrawList Frame(float ax) const {
    DrawList list;
    auto square = [&](const int* source, int order, float x, float y) {
      list.BeginItem(0, order, 0, source);
      const Vec2 corners[4] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
      list.AddQuad(corners, {0, 0}, {1, 1}, Color::White());
      list.EndItem();
    };
    square(&a, 0, ax, 0);  // below
    square(&b, 1, 1, 0);   // above, overlapping a
    square(&c, 2, -4, -4);  // above, far away
    list.Sort();
    return list;
  }
};

}  // namespace

TEST(LayerCache, AnItemAboveSomethingThatMovesIsDrawnOverTheLayerToo) {
  Screen screen;
  screen.Set(100, 100, 96);
  Camera camera;
  camera.SetScreen(&screen);
  Squares s;
  LayerCache cache;
  cache.Plan(s.Frame(0), camera, 100, 100);
  EXPECT_FALSE(cache.UseLayer());  // nothing has held still yet
  cache.Plan(s.Frame(0), camera, 100, 100);
  ASSERT_TRUE(cache.UseLayer());
  EXPECT_EQ(cache.InLayer(), (std::vector<uint8_t>{1, 1, 1}));
  ASSERT_EQ(cache.Repaint().size(), 1u);  // the first use paints it whole

  cache.Plan(s.Frame(0.5f), camera, 100, 100);  // a moves under b
  EXPECT_EQ(cache.InLayer(), (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_FALSE(cache.Repaint().empty());  // where a and b were

  cache.Plan(s.Frame(0.5f), camera, 100, 100);  // held still again
  EXPECT_EQ(cache.InLayer(), (std::vector<uint8_t>{1, 1, 1}));
  const uint64_t repaints = cache.Repaints();
  cache.Plan(s.Frame(0.5f), camera, 100, 100);
  EXPECT_EQ(cache.Repaints(), repaints);  // nothing changed, nothing painted
}

// Nearly everything changing at once right after a still frame (a recolouring, every tile going
// back to its layers) is painted into the layer in that frame: one whole paint, not a direct draw
// followed by a whole repaint. Motion that goes on is drawn directly.
TEST(LayerCache, AWholeChangeAfterAStillFrameGoesIntoTheLayerAtOnce) {
  Screen screen;
  screen.Set(100, 100, 96);
  Camera camera;
  camera.SetScreen(&screen);
  Squares s;
  LayerCache cache;
  for (int i = 0; i < 3; ++i) cache.Plan(s.Frame(0), camera, 100, 100);  // still
  const uint64_t painted = cache.Repaints();

  Squares moved = s;  // the same renderers, every square elsewhere
  auto shifted = [&](float dx) {
    DrawList list = moved.Frame(dx);
    for (Vertex& v : list.vertices) v.position.y += dx;
    return list;
  };
  cache.Plan(shifted(1), camera, 100, 100);
  ASSERT_TRUE(cache.UseLayer());
  EXPECT_EQ(cache.InLayer(), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(cache.Repaints(), painted + 1);
  cache.Plan(shifted(1), camera, 100, 100);  // holds still: nothing to paint
  EXPECT_EQ(cache.Repaints(), painted + 1);
  EXPECT_EQ(cache.InLayer(), (std::vector<uint8_t>{1, 1, 1}));

  cache.Plan(shifted(2), camera, 100, 100);  // moves again: into the layer once more
  cache.Plan(shifted(3), camera, 100, 100);  // and keeps moving: drawn directly
  EXPECT_FALSE(cache.UseLayer());
}
