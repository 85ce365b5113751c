#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/input/InputManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "engine/ProcessState.h"

using namespace game;

TEST(PauseMenu, EscapePausesAClickResumesEscapeTwiceQuits) {
  engine::ResetProcessState();
  engine::Scene scene;
  scene.CreateObject("input").AddComponent<InputManager>();
  auto& pause = scene.CreateObject("pause").AddComponent<PauseMenu>();
  scene.Frame(0.016);

  scene.input().PushKeyDown(engine::Key::Escape);
  scene.Frame(0.016);
  EXPECT_TRUE(pause.Paused());
  EXPECT_TRUE(MenuManager::InMenu());  // play input stops
  EXPECT_EQ(scene.time().timeScale(), 0);
  scene.Frame(0.016);
  EXPECT_EQ(scene.time().deltaTime(), 0);

  scene.input().PushPointerDown({10, 10});
  scene.Frame(0.016);
  EXPECT_FALSE(pause.Paused());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_EQ(scene.time().timeScale(), 1);
  scene.input().PushPointerUp({10, 10});
  scene.Frame(0.016);

  scene.input().PushKeyDown(engine::Key::Escape);
  scene.Frame(0.016);
  EXPECT_FALSE(pause.QuitRequested());
  scene.input().PushKeyDown(engine::Key::Escape);
  scene.Frame(0.016);
  EXPECT_TRUE(pause.QuitRequested());
  engine::ResetProcessState();
}
