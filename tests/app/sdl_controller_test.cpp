// A game controller through SDL's game-controller interface, on a virtual controller plugged in
// after start and pulled out again: its buttons and stick reach the input as keys.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/sdl/SdlControllers.h"
#include "engine/sdl/SdlVirtualController.h"

namespace engine {
namespace {

class VirtualController : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!controllers.Start()) GTEST_SKIP() << "SDL has no game-controller subsystem here";
  }
  // Lets SDL see the virtual device's new state and hands the events over.
  void Pump() {
    for (int i = 0; i < 3; ++i) controllers.PollEvents(input);
    input.BeginFrame();
  }
  SdlControllers controllers;
  Input input;
};

TEST_F(VirtualController, ButtonsAndTheStickArriveAsKeysAndAPlugOutIsSeen) {
  SdlVirtualController pad;
  ASSERT_TRUE(pad.Plugged());
  Pump();
  ASSERT_EQ(controllers.Connected(), 1u);  // hot-plugged after start
  pad.Set(PadButton::A, true);
  Pump();
  EXPECT_TRUE(input.RawKeyDown(Key::Enter));
  pad.Set(PadButton::A, false);
  pad.Set(PadButton::Right, true);
  Pump();
  EXPECT_FALSE(input.RawKeyDown(Key::Enter));
  EXPECT_TRUE(input.RawKeyDown(Key::Right));
  pad.Set(PadButton::Right, false);
  pad.SetStick(0, -30000);
  Pump();
  EXPECT_TRUE(input.RawKeyDown(Key::Up));
  Pump();
  EXPECT_FALSE(input.RawKeyDown(Key::Up));  // a held stick does not repeat
  // A popup (or any layer) that captures the input takes the controller's keys too.
  int layer = 0;
  input.Capture(&layer);
  pad.Set(PadButton::B, true);
  Pump();
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.RawKeyDown(Key::Escape));
  input.Release(&layer);
  pad.Unplug();
  Pump();
  EXPECT_EQ(controllers.Connected(), 0u);
}

}  // namespace
}  // namespace engine
