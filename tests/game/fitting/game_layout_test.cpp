// The play screen's layout on phone, tablet and window shapes: the bands stack inside the safe
// area, the board sits centred in what is left, and the bottom bar keeps its shape on narrow screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/display/TileDisplay.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/fitting/BottomUI.h"
#include "game/fitting/GameUIAspectManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::EngineHelpers::AspectRatioExtensionMethods;
using QIV::EngineHelpers::AspectRatioSafeAreaAligner;

// A screen size in pixels with the strips at the top and bottom that the safe area leaves out.
struct ScreenShape {
  const char* name;
  int width, height;
  float insetTop, insetBottom;
};

// One test picks shapes from this table by index, so reordering the rows changes what it covers.
const ScreenShape kShapes[] = {
    {"window", 540, 960, 0, 0},   {"phone", 390, 844, 47, 34},  {"tablet", 820, 1180, 24, 20},
    {"wide", 1280, 600, 0, 0},    {"short", 1280, 400, 0, 0},   {"narrow", 300, 900, 0, 0},
    {"tiny", 120, 90, 0, 0},
};

class GameLayoutTest : public HeadlessGame {
 protected:
  float Y(const char* name) const { return scene->Find(name)->transform().position().y; }
  // The lossy scale includes the scales of the parents, so it is the size at which the object
  // really appears.
  float Scale(const char* name) const { return scene->Find(name)->transform().lossyScale().x; }
  void Resize(const ScreenShape& s) { scene->screen().Set(s.width, s.height, 96, s.insetTop, s.insetBottom); }
  // Screen y grows upwards: the safe area's y is its lower edge, and y plus height is its upper
  // one.
  float SafeBottom() const { return scene->camera().ScreenToWorldPoint({0, scene->screen().safeArea.y}).y; }
  float SafeTop() const {
    const engine::Rect& r = scene->screen().safeArea;
    return scene->camera().ScreenToWorldPoint({0, r.y + r.height}).y;
  }
  // Every rule of the layout, as it stands after the last frame.
  void ExpectLaidOut(const std::string& what) {
    // Adds the shape's name to each failure reported below, since the same checks run for many
    // shapes.
    SCOPED_TRACE(what);
    const float eps = 1e-3f;
    EXPECT_NEAR(Y("HandBottom"), Y("BottomBarTop"), eps) << "the hand rests on the bar";
    // The gap left for the board runs from the top of the hand to the underside of the top bar.
    const float handTop = Y("HandTop"), topBottom = Y("TopBarBottom");
    EXPECT_NEAR(Y("BoardRoot"), (handTop + topBottom) / 2, eps) << "the board is centred in the gap";
    EXPECT_GE(Y("BottomBar"), SafeBottom() - eps) << "the bar is above the safe bottom";
    EXPECT_LE(Y("TopBar"), SafeTop() + eps) << "the top bar is below the safe top";
    EXPECT_GT(Scale("BoardRoot"), 0);
    // Every uncovered tile is on screen.
    const engine::Vec2 low = scene->camera().ViewportToWorldPoint({0, 0});
    // The viewport corners (0, 0) and (1, 1) give the visible world rectangle.
    const engine::Vec2 high = scene->camera().ViewportToWorldPoint({1, 1});
    int onBoard = 0;
    for (const auto& [p, tile] : builder().BoardDisplay()) {
      // Cells without a display object and tiles still covered by others are skipped; only the
      // exposed ones have to be visible.
      if (!tile.Display || !builder().Board().Exposed(p)) continue;
      const engine::Vec3 c = tile.Display->transform().position();
      EXPECT_TRUE(c.x > low.x && c.x < high.x && c.y > low.y && c.y < high.y) << "tile " << p.x << "," << p.y;
      ++onBoard;
    }
    // Without this the loop would also pass on a board that shows no tile at all.
    EXPECT_GT(onBoard, 0);
  }
};

TEST_F(GameLayoutTest, EveryShapeIsLaidOutInTheFrameAfterItArrives) {
  StartScene();
  // The scene is started once and resized from shape to shape, so a value left over from the
  // previous shape would show up as a failure. A single frame has to be enough for each change.
  for (const ScreenShape& s : kShapes) {
    Resize(s);
    Step(1);
    ExpectLaidOut(s.name);
    // A gap the board fits in holds it whole.
    const float gap = Y("TopBarBottom") - Y("HandTop");
    const float boardHeight = builder().boardFitter->HeightU() * Scale("BoardRoot");
    // Both sides are shares of the screen height. When the board's share is not below the gap, the
    // minimum size has taken over and the board may be taller than the gap, so its height is not
    // checked.
    if (play->layout->BoardViewport() < AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(scene->camera(), gap)) {
      EXPECT_LE(boardHeight, gap + 1e-3f) << s.name;
    }
  }
}

TEST_F(GameLayoutTest, ABannerLiftsTheBarAndAGapOfNothingLeavesTheBoardItsMinimum) {
  StartScene();
  Resize({"short", 1280, 400, 0, 0});
  Step(1);
  const float barBefore = Y("BottomBar");
  AspectRatioSafeAreaAligner::SetBannerHeightSource([] { return 50.0f; });
  Step(1);
  const float banner = AspectRatioExtensionMethods::ScreenSizeYToWorldSizeY(
      scene->camera(), AspectRatioSafeAreaAligner::GetScreenYBannerHeight());
  // A banner height of zero would let the next check pass without the bar having moved.
  ASSERT_GT(banner, 0);
  // The bar rises by the banner's full height, converted from screen units to world units.
  EXPECT_NEAR(Y("BottomBar") - barBefore, banner, 1e-3f);
  ExpectLaidOut("with a banner");

  // A banner as tall as the screen: the hand ends above the top bar, yet the board stays.
  AspectRatioSafeAreaAligner::SetBannerHeightSource([] { return 5000.0f; });
  Step(1);
  EXPECT_LT(Y("TopBarBottom") - Y("HandTop"), 0);
  // The gap is negative here, so the share comes from the minimum alone, and the board's real
  // height must match that share.
  EXPECT_FLOAT_EQ(play->layout->BoardViewport(), play->layout->minBoardViewport);
  const float boardHeight = builder().boardFitter->HeightU() * Scale("BoardRoot");
  EXPECT_NEAR(AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(scene->camera(), boardHeight),
              play->layout->minBoardViewport, 1e-3f);
}

TEST_F(GameLayoutTest, ATallScreenGivesTheBoardItsGapLessTheMarginButNeverBelowTheMinimum) {
  StartScene();
  // These are the window, phone and narrow shapes.
  for (const ScreenShape& s : {kShapes[0], kShapes[1], kShapes[5]}) {
    Resize(s);
    Step(1);
    const float gap = AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(scene->camera(), Y("TopBarBottom") - Y("HandTop"));
    const GameUIAspectManager& layout = *play->layout;
    // The board's share is the gap's share less the margin, unless that falls below the minimum.
    EXPECT_NEAR(layout.BoardViewport(), std::max(layout.minBoardViewport, gap - layout.boardViewportSubtract), 1e-4f)
        << s.name;
  }
}

// The bar alone under a camera of a given visible width.
class BottomBarTest : public ::testing::Test {
 protected:
  // Builds just the objects the bar refers to, without the play screen. The scene owns them; the
  // fixture keeps plain pointers, which are valid as long as the scene is.
  void SetUp() override {
    scene.screen().Set(1000, 1000, 96);
    bar = &scene.CreateObject("Bar").AddComponent<BottomUI>();
    bg = &scene.CreateObject("Bg", &bar->transform()).AddComponent<engine::SpriteRenderer>();
    bar->bgSR = bg;
    for (size_t i = 0; i < 3; ++i) {
      bar->powerupButtons[i] = &scene.CreateObject("Power", &bar->transform()).transform();
    }
    bar->settingsButton = &scene.CreateObject("Settings", &bar->transform()).transform();
  }
  engine::Scene scene;
  BottomUI* bar = nullptr;
  engine::SpriteRenderer* bg = nullptr;
};

TEST_F(BottomBarTest, ANarrowScreenScalesTheBarDownOnceAndNothingGoesBelowZeroOrAFloor) {
  // For W = 6 the scale is 0.872, so the width is 5.76 - 0.3 - 0.9592 = 4.5008. For W = 40 the
  // formula gives 37 at scale 1, and the width is capped at 9. For W = 0.5 at scale 0.5 it gives
  // -0.37, which is raised to 0.
  struct Case {
    float visibleWidth, minGlobalScale;
    float scale, rectWidth;
  };
  // a = 0.96 W - 0.3 - 1.1 g with the default paddings and icon sizes.
  for (const Case& c : {Case{9.49f, 0.5f, 1, 7.7104f}, Case{40, 0.5f, 1, 9}, Case{6, 0.5f, 0.872f, 4.5008f},
                        Case{2, 0.5f, 0.5f, 1.07f}, Case{0.5f, 0.5f, 0.5f, 0}, Case{0.5f, 0, BottomUI::ScaleFloor, 0.125f}}) {
    // The orthographic size is half the visible height, and on a square screen the visible width
    // equals that height.
    scene.camera().orthographicSize = c.visibleWidth / 2;  // a square screen
    bar->minGlobalScale = c.minGlobalScale;
    bar->UpdateAspectRatio(false);
    SCOPED_TRACE(c.visibleWidth);
    EXPECT_NEAR(bar->Scale(), c.scale, 1e-3f);
    // Even with a minimum scale of 0 the bar keeps a positive scale, because ScaleFloor applies.
    EXPECT_GT(bar->transform().localScale.x, 0);
    EXPECT_NEAR(bar->RectWidth(), c.rectWidth, 1e-3f);
    EXPECT_GE(bg->size.x, 0);
    // The three buttons are evenly spaced about the bar's middle; the gear is right of the bar.
    const float left = bar->powerupButtons[0]->position().x, mid = bar->powerupButtons[1]->position().x,
                right = bar->powerupButtons[2]->position().x;
    EXPECT_NEAR(mid - left, right - mid, 1e-4f);
    // The bar starts at the left edge of the view: for W = 6 its middle is at -3 + 4.5008 / 2 =
    // -0.7496.
    EXPECT_NEAR(mid, -c.visibleWidth / 2 + bar->RectWidth() / 2, 1e-4f);
    EXPECT_GE(bar->settingsButton->position().x, -c.visibleWidth / 2 + bar->RectWidth() - 1e-4f);
  }
}

}  // namespace
}  // namespace game::testing
