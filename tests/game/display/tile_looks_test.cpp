// Popping tiles drawn from whole looks: the picture matches the tile's own layers while it grows,
// the board is its exact layers again once it has settled, and stale looks are painted again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/Transform.h"
#include "game/display/TileLooks.h"
#include "game/motion/Puffer.h"
#include "tests/game/display/DisplayFixture.h"

namespace game::testing {
namespace {

constexpr int kW = 400, kH = 200;  // 50 pixels a unit: the tiles sit 200 pixels apart
constexpr int kFace = 50;          // art baked for the size it is drawn at, as the game does

class TileLooksTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    {
      engine::LogCapture quiet;
      atlas.Bake(catalogue, 0, IconAtlas::ForFace(kFace));
    }
    looks = &scene.CreateObject("Looks").AddComponent<TileLooks>();
    screen.Set(kW, kH, 96);
    camera.SetScreen(&screen);
    camera.orthographicSize = 2;
    camera.backgroundColor = P().Background;
  }
  // One display from its layers (left), one from looks (right), popping in alike.
  void PopBoth() {
    TileTemplate plain = tileTemplate;
    plain.atlas = &atlas;
    TileTemplate withLooks = plain;
    withLooks.looks = looks;
    layered = &plain.Instantiate(scene, nullptr);
    looked = &withLooks.Instantiate(scene, nullptr);
    for (TileDisplay* d : {layered, looked}) {
      d->SetExposed(true);
      d->SetData(catalogue.allData[0], 0);  // an icon on whole texels; the colours at once
      d->DisplayIn({0, 0, 0}, 0, 18);
    }
    layered->transform().localPosition = {-2, 0, 0};
    looked->transform().localPosition = {2, 0, 0};
  }
  engine::Image Picture() {
    engine::DrawList list;
    scene.CollectDraws(list);
    list.Sort();
    engine::Image image;
    engine::SoftwareRasterizer::Render(list, camera, kW, kH, image);
    return image;
  }
  struct Difference {
    double mean = 0;      // per channel, 0..255
    double outliers = 0;  // share of the tile's pixels off by more than a quarter
  };
  // The left half against the right half, over the tile's square.
  static Difference Compare(const engine::Image& image) {
    Difference d;
    int pixels = 0, off = 0;
    for (int y = 40; y < 160; ++y) {
      for (int x = 40; x < 160; ++x) {
        const uint32_t a = image.At(x, y), b = image.At(x + 200, y);
        int worst = 0;
        for (int shift = 8; shift < 32; shift += 8) {
          const int da = std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
          d.mean += da;
          worst = std::max(worst, da);
        }
        off += worst > 64 ? 1 : 0;
        ++pixels;
      }
    }
    d.mean /= pixels * 3.0;
    d.outliers = static_cast<double>(off) / pixels;
    return d;
  }

  engine::Screen screen;
  engine::Camera camera;
  TileLooks* looks = nullptr;
  TileDisplay* layered = nullptr;
  TileDisplay* looked = nullptr;
};

TEST_F(TileLooksTest, APoppingTileFromItsLooksLooksLikeItsLayersAndSettlesToThemExactly) {
  PopBoth();
  const struct {
    int frame;  // since the pop-in began
    const char* moment;
  } moments[] = {{5, "the body grows"}, {12, "the body overshoots"}, {33, "the icon grows"}, {50, "both grown"}};
  int at = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    Step(m.frame - at);
    at = m.frame;
    ASSERT_TRUE(looked->ShowingLooks());
    EXPECT_FALSE(layered->ShowingLooks());
    const Difference d = Compare(Picture());
    EXPECT_LT(d.mean, 0.25);
    EXPECT_LT(d.outliers, 0.002);
  }
  // A moment after the last animation the looks give way to the layers: the same pixels.
  Step(30);
  EXPECT_FALSE(looked->ShowingLooks());
  const Difference d = Compare(Picture());
  EXPECT_EQ(d.mean, 0.0);
}

TEST_F(TileLooksTest, APaletteChangeOrAFreshBakePaintsTheLooksAgain) {
  PopBoth();
  Step(60);
  const uint64_t first = looks->Composites();
  ASSERT_GT(first, 0u);
  const struct {
    const char* change;
    std::function<void()> apply;
    bool paintsAgain;
  } cases[] = {
      {"nothing", [] {}, false},
      {"the palette",
       [this] {
         Palette p = DistinctPalette();
         p.Primary = {0.3f, 0.1f, 0.1f, 1};
         manager->SetPalette(p);
       },
       true},
      {"a fresh bake",
       [this] {
         engine::LogCapture quiet;
         atlas.Bake(catalogue, 0, IconAtlas::ForFace(kFace));  // the displays hear it and refresh
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const uint64_t before = looks->Composites();
    const uint32_t generation = looks->Generation();
    c.apply();
    looked->DisplayIn({0, 0, 0}, 0, 18);
    Step(60);
    EXPECT_EQ(looks->Composites() > before, c.paintsAgain);
    EXPECT_EQ(looks->Generation() != generation, c.paintsAgain);
    // Painted again means every look once more, not one per frame.
    if (c.paintsAgain) {
      EXPECT_EQ(looks->Composites() - before, first);
    }
  }
}

}  // namespace
}  // namespace game::testing
