#include <gtest/gtest.h>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/input/GameButton.h"
#include "game/input/InputManager.h"
#include "game/menus/MenuManager.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/popups/PopupManager.h"
#include "engine/ProcessState.h"

using namespace game;
using engine::Vec2;

namespace {

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    scene.screen().Set(400, 800, 96);
    scene.CreateObject("input").AddComponent<InputManager>();
    left = &MakeButton("left", {-2, 0}, leftFired);
    right = &MakeButton("right", {2, 0}, rightFired);
    scene.Frame(0.016);
  }
  void TearDown() override { engine::ResetProcessState(); }

  // The button is a 1 x 1 box centred on `at`. Its callback holds a reference to `counter`, which
  // must live as long as the button can fire; the fixture's own members do.
  GameButton& MakeButton(const char* name, Vec2 at, int& counter) {
    engine::GameObject& o = scene.CreateObject(name);
    o.transform().localPosition = {at.x, at.y, 0};
    o.AddComponent<engine::BoxCollider2D>(Vec2{1, 1});
    auto& b = o.AddComponent<GameButton>();
    b.useSound = false;
    b.pressButton = [&counter] { ++counter; };
    return b;
  }
  Vec2 Screen(Vec2 world) { return scene.camera().WorldToScreenPoint(world); }
  void Down(Vec2 world) {
    scene.input().PushPointerDown(Screen(world));
    scene.Frame(0.016);
  }
  void Up(Vec2 world) {
    scene.input().PushPointerUp(Screen(world));
    scene.Frame(0.016);
  }
  void Tap(Vec2 world) {
    Down(world);
    Up(world);
  }

  engine::Scene scene;
  GameButton* left = nullptr;
  GameButton* right = nullptr;
  int leftFired = 0, rightFired = 0;
};

}  // namespace

TEST_F(InputFixture, FiresOnReleaseOverTheSameButtonOnly) {
  Tap({-2, 0});
  EXPECT_EQ(leftFired, 1);
  Down({-2, 0});  // slide off and release on empty space
  Up({0, 3});
  Down({-2, 0});  // press one, release on the other
  Up({2, 0});
  EXPECT_EQ(leftFired, 1);
  EXPECT_EQ(rightFired, 0);
  // Of the three presses only the completed tap plays the haptic, so neither a press alone nor a
  // release elsewhere triggers it.
  EXPECT_EQ(QIV::EngineHelpers::Haptics::PlayedCount(QIV::EngineHelpers::HapticType::Medium), 1);
}

TEST_F(InputFixture, PointerDownLastsOneFrame) {
  scene.input().PushPointerDown(Screen({0, 0}));
  scene.Frame(0.016);
  EXPECT_TRUE(InputManager::GetDown());
  EXPECT_TRUE(InputManager::GetHeld());
  // A frame without a new event ends the down state, while held lasts until the release.
  scene.Frame(0.016);
  EXPECT_FALSE(InputManager::GetDown());
  EXPECT_TRUE(InputManager::GetHeld());
  Up({0, 0});
  EXPECT_TRUE(InputManager::GetUp());
  scene.Frame(0.016);
  EXPECT_FALSE(InputManager::GetUp());
  // The position is in world units, so the screen point of the world origin comes back as zero,
  // and it can still be read after the release.
  const Vec2 w = InputManager::TouchPosition();
  EXPECT_NEAR(w.x, 0, 1e-3);
}

TEST_F(InputFixture, StateFlagsGateButtons) {
  struct Case {
    const char* name;
    bool onlyInMenu, onlyInGacha, onlyInGameplay;
    bool inMenu;
    MenuScreen screen;
    bool inGacha;
    bool fires;
  };
  // Each row requires the Settings screen, so a menu button needs both an open menu and the
  // matching screen; the third row has the screen without the menu and stays quiet. During a
  // capsule only the button marked for it fires.
  const Case cases[] = {
      {"settings button, settings open", true, false, false, true, MenuScreen::Settings, false, true},
      {"settings button, other menu", true, false, false, true, MenuScreen::GameWin, false, false},
      {"settings button, no menu", true, false, false, false, MenuScreen::Settings, false, false},
      {"plain button during capsule", false, false, false, false, MenuScreen::None, true, false},
      {"gacha button during capsule", false, true, false, false, MenuScreen::None, true, true},
      {"gameplay button in a menu", false, false, true, true, MenuScreen::Settings, false, false},
      {"gameplay button in play", false, false, true, false, MenuScreen::None, false, true},
  };
  for (const auto& c : cases) {
    left->onlyInMenu = c.onlyInMenu;
    left->onlyInGacha = c.onlyInGacha;
    left->onlyInGameplay = c.onlyInGameplay;
    left->requiredMenuScreen = MenuScreen::Settings;
    MenuManager::SetInMenu(c.inMenu, c.screen);
    GachaOpenManager::SetInGachaOpen(c.inGacha);
    // The counter restarts for each row, because the check below takes exactly one firing as a
    // yes.
    leftFired = 0;
    Tap({-2, 0});
    EXPECT_EQ(leftFired == 1, c.fires) << c.name;
  }
}

TEST_F(InputFixture, PopupSwallowsThePressAndInactiveButtonsStayQuiet) {
  Down({-2, 0});
  // The popup opens between press and release, so the next frame reports an up although no release
  // was pushed, and the real release finds no press to complete.
  QIV::Popups::PopupManager::SetInPopup(true);
  scene.Frame(0.016);
  EXPECT_TRUE(InputManager::GetUp());  // the press ends here
  Up({-2, 0});
  EXPECT_EQ(leftFired, 0);
  // With the popup gone, only the button's inactive state can keep the next tap quiet.
  QIV::Popups::PopupManager::SetInPopup(false);
  left->SetActive(false);
  Tap({-2, 0});
  EXPECT_EQ(leftFired, 0);
}

TEST_F(InputFixture, LockedInputIgnoresReleasesUntilTheFallbackEnds) {
  InputManager::LockInput(true, 0.5f);
  Tap({-2, 0});
  EXPECT_EQ(leftFired, 0);
  // 40 frames of 0.016 s make 0.64 s, more than the 0.5 s fallback, so the lock ends without a
  // call to release it.
  for (int i = 0; i < 40; ++i) scene.Frame(0.016);
  EXPECT_FALSE(InputManager::ButtonInputLocked());
  Tap({-2, 0});
  EXPECT_EQ(leftFired, 1);
}
