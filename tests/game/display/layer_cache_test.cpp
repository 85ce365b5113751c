// The cached layer under the real play scene: painted again when a tile is taken (only around it),
// wholly when the palette or the window size changes, and not at all while nothing changes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/DrawList.h"
#include "engine/LayerCache.h"
#include "game/palette/PaletteManager.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class LayerCacheTest : public HeadlessGame {
 public:
  using HeadlessGame::builder;
  using HeadlessGame::scene;
  using HeadlessGame::TapTile;

 protected:
  // Frames as a window draws them: each sorted list goes through the planner.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Step(1);
      list.Clear();
      scene->CollectDraws(list);
      list.Sort();
      cache.Plan(list, scene->camera(), scene->screen().width, scene->screen().height);
    }
  }
  engine::DrawList list;
  engine::LayerCache cache;
};

TEST_F(LayerCacheTest, RepaintsWhatChangedAndNothingElse) {
  const struct {
    const char* name;
    std::function<void(LayerCacheTest&)> change;
    bool repaints, whole;
  } cases[] = {
      {"nothing", [](LayerCacheTest&) {}, false, false},
      {"a tile taken",
       [](LayerCacheTest& t) {
         for (const auto& [p, tile] : t.builder().BoardDisplay()) {
           if (t.builder().Board().Exposed(p)) {
             ASSERT_TRUE(t.TapTile(p));
             return;
           }
         }
         FAIL() << "no uncovered tile";
       },
       true, false},
      {"the palette",
       [](LayerCacheTest&) {
         Palette dark = Palette::Default();
         dark.Background = {0.1f, 0.1f, 0.15f, 1};
         PaletteManager::Main()->SetPalette(dark);
       },
       true, true},
      {"the window size", [](LayerCacheTest& t) { t.scene->screen().Set(700, 900, 96); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartScene();
    Frames(400);  // the level title has come and gone
    ASSERT_TRUE(cache.UseLayer());
    const uint64_t before = cache.Repaints(), wholeBefore = cache.FullRepaints();
    c.change(*this);
    Frames(60);
    EXPECT_EQ(cache.Repaints() > before, c.repaints);
    EXPECT_EQ(cache.FullRepaints() > wholeBefore, c.whole);
    // Settled again: not one more repaint.
    const uint64_t settled = cache.Repaints();
    Frames(60);
    EXPECT_EQ(cache.Repaints(), settled);
    EXPECT_TRUE(cache.UseLayer());
    StopScene();
    cache = engine::LayerCache{};
  }
}

}  // namespace
}  // namespace game::testing
