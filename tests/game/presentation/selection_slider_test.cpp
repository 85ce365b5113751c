#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/motion/SelectionSlider.h"
#include "game/palette/PaletteManager.h"
#include "game/shapes/OutlineRect.h"
#include "sdk/enginehelpers/Haptics.h"

namespace game {
namespace {

using engine::Vec2;

class SelectionSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PaletteManager::Reset();
    QIV::EngineHelpers::Haptics::Reset();
    scene.screen().Set(400, 800, 96);
    engine::GameObject& root = scene.CreateObject("slider");
    root.transform().localPosition = {0, -1, 0};
    slider = &root.AddComponent<SelectionSlider>();
    slider->selectionBG = &Rect("bg", root, {8, 1.2f});
    slider->selectionBox = &Rect("box", root, {1, 1});
    slider->xPositions = {-3, -1, 1, 3};
    slider->xSizes = {1, 2, 1, 3};
    slider->ySize = 1;
    slider->onChangeIndex = [this](int i) { changes.push_back(i); };
    slider->SetIndexImmediate(0, true);
    scene.Frame(0.016);
  }
  void TearDown() override {
    PaletteManager::Reset();
    QIV::EngineHelpers::Haptics::Reset();
  }
  OutlineRect& Rect(const char* name, engine::GameObject& parent, Vec2 size) {
    engine::GameObject& o = scene.CreateObject(name, &parent.transform());
    auto& fill = scene.CreateObject("fill", &o.transform()).AddComponent<engine::SpriteRenderer>();
    auto& r = o.AddComponent<OutlineRect>();
    r.fillSR = &fill;
    r.outlineThickness = 0;
    r.UpdateSizeImmediate(size);
    return r;
  }
  Vec2 Screen(Vec2 world) { return scene.camera().WorldToScreenPoint(world); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(0.016);
  }
  float BoxX() const { return slider->selectionBox->transform().localPosition.x; }

  engine::Scene scene;
  SelectionSlider* slider = nullptr;
  std::vector<int> changes;
};

TEST_F(SelectionSliderTest, DraggingPastTheLastOptionClampsTheBoxAndSettlesThere) {
  scene.input().PushPointerDown(Screen({-3, -1}));
  Frames(1);
  EXPECT_TRUE(slider->InTouch());
  // x = 9 is past both the last option and the background's edge, yet the drag begun inside must
  // keep hold of the box.
  scene.input().PushPointerMove(Screen({9, -1}));
  Frames(200);  // a long hold: the box has glided as far as it may
  EXPECT_NEAR(BoxX(), 3.0f, 1e-3f);
  EXPECT_EQ(slider->CurrentIndex(), 3);
  EXPECT_NEAR(slider->selectionBox->Size().x, 3.0f, 1e-3f);
  scene.input().PushPointerUp(Screen({9, -1}));
  Frames(30);
  EXPECT_FALSE(slider->InTouch());
  // Compared exactly, unlike during the drag: once released, the box must land on the option
  // itself.
  EXPECT_EQ(BoxX(), 3.0f);
  // The box passed options 1 and 2 on its way, but one change and one haptic are all that may come
  // of it.
  EXPECT_EQ(changes, (std::vector<int>{3}));
  EXPECT_EQ(QIV::EngineHelpers::Haptics::PlayedCount(QIV::EngineHelpers::HapticType::Medium), 1);
}

TEST_F(SelectionSliderTest, TheBoxWidthBlendsBetweenTheOptionsItLiesBetween) {
  scene.input().PushPointerDown(Screen({-3, -1}));
  Frames(1);
  scene.input().PushPointerMove(Screen({-2, -1}));
  // Stops as the gliding box nears x = -2. Two units of travel add one unit of width, so 0.02 off
  // in position is 0.01 off in width, within the tolerance below.
  for (int i = 0; i < 300 && std::fabs(BoxX() + 2.0f) > 0.02f; ++i) Frames(1);
  // Half way from option 0 (width 1) to option 1 (width 2).
  EXPECT_NEAR(slider->selectionBox->Size().x, 1.5f, 0.02f);
}

TEST_F(SelectionSliderTest, ATapCyclesAndTouchesOutsideAreIgnored) {
  scene.input().PushPointerDown(Screen({0, 3}));  // outside the background
  Frames(1);
  EXPECT_FALSE(slider->InTouch());
  scene.input().PushPointerUp(Screen({0, 3}));
  Frames(1);
  // Press and release without movement on the option already selected: ending at index 1 shows
  // that a tap steps on instead of picking what lies under it.
  scene.input().PushPointerDown(Screen({-3, -1}));
  scene.input().PushPointerUp(Screen({-3, -1}));
  Frames(20);
  EXPECT_EQ(slider->CurrentIndex(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_NEAR(BoxX(), -1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(SelectionSlider::RemapTo01(2, 1, 3), 0.5f);
  // An empty range gives 0 instead of a division by zero.
  EXPECT_EQ(SelectionSlider::RemapTo01(2, 1, 1), 0.0f);
}

}  // namespace
}  // namespace game
