// The row of stars that turns over when a level is won.
#include <gtest/gtest.h>

#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "game/menus/MenuManager.h"
#include "game/motion/LevelCompleteAnimation.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class CelebrationTest : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    // Text faces, so a shot shows the stars and the title.
    engine::Fonts::SetDefaults(engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                               engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  }
  LevelCompleteAnimation& Animation() const {
    return *scene->Find("Celebration")->GetComponent<LevelCompleteAnimation>();
  }
  float RootScale() const { return scene->Find("Celebration")->transform().localScale.x; }
};

TEST_F(CelebrationTest, AWinTurnsEveryStarInItsTurnThenTheRowShrinksAway) {
  StartScene(false);  // the real durations, so the turns can be seen in their order
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  ASSERT_TRUE(MenuManager::InGameWin());
  LevelCompleteAnimation& a = Animation();
  ASSERT_TRUE(a.Playing());
  ASSERT_EQ(a.TransformCount(), 5);
  Step(12);  // a few frames in: the first star has begun, the last one has not
  EXPECT_GT(a.nextTransforms.front()->localRotation, 0);
  EXPECT_EQ(a.nextTransforms.back()->localRotation, 0);
  EXPECT_GT(RootScale(), 0);
  Step(20);
  Shot("celebration");
  Step(300);
  EXPECT_FALSE(a.Playing());
  for (const auto* t : a.nextTransforms) EXPECT_FLOAT_EQ(t->localRotation, a.rotationAmount);
  EXPECT_FLOAT_EQ(RootScale(), 0);

  // A restart on the won level brings its screen back, not the celebration.
  RestartScene();
  ASSERT_TRUE(MenuManager::InGameWin());
  EXPECT_FALSE(Animation().Playing());
  // The desktop test key plays it again.
  scene->input().PushKeyDown(engine::Key::I);
  Step(2);
  EXPECT_TRUE(Animation().Playing());
}

TEST_F(CelebrationTest, AZeroDurationTurnsEveryStarAtOnce) {
  StartScene();
  LevelCompleteAnimation& a = Animation();
  a.rotationDuration = 0;
  a.DisplayLevelComplete();
  Step(3);
  for (const auto* t : a.nextTransforms) EXPECT_FLOAT_EQ(t->localRotation, a.rotationAmount);
}

}  // namespace
}  // namespace game::testing
