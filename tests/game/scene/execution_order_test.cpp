// The play scene's components run in the order their headers state: the screen fitting first (a
// press in the frame after a resize meets the new layout), then the pointer, the board
// builder's first-frame step before the save manager's restore (which depends on the board it
// finds), the hand controller before the pause (so a click that resumes never takes a tile).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/InputManager.h"
#include "game/menus/PauseMenu.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/scene/SaveManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class ExecutionOrderTest : public HeadlessGame {};

std::string NameOf(const engine::Component& c) {
  if (dynamic_cast<const QIV::EngineHelpers::AspectRatioManager*>(&c)) return "AspectRatioManager";
  if (dynamic_cast<const InputManager*>(&c)) return "InputManager";
  if (dynamic_cast<const BoardBuilder*>(&c)) return "BoardBuilder";
  if (dynamic_cast<const SaveManager*>(&c)) return "SaveManager";
  if (dynamic_cast<const BoardInput*>(&c)) return "BoardInput";
  if (dynamic_cast<const PauseMenu*>(&c)) return "PauseMenu";
  return {};
}

TEST_F(ExecutionOrderTest, FirstFrameAndPlayFramesRunInTheStatedOrder) {
  scene = std::make_unique<engine::Scene>();
  std::vector<std::string> starts, updates;
  scene->SetCallObserver([&](const char* call, const engine::Component& c) {
    const std::string name = NameOf(c);
    if (name.empty()) return;
    (std::string(call) == "Start" ? starts : updates).push_back(name);
  });
  BuildScene();
  Step(2);
  EXPECT_EQ(starts, (std::vector<std::string>{"AspectRatioManager", "InputManager", "BoardBuilder", "SaveManager",
                                              "BoardInput", "PauseMenu"}));
  // Each play frame: pointer, builder, then the hand, then the pause; twice for the two frames.
  const std::vector<std::string> frame{"AspectRatioManager", "InputManager", "BoardBuilder", "BoardInput", "PauseMenu"};
  std::vector<std::string> two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  EXPECT_EQ(updates, two);
}

}  // namespace
}  // namespace game::testing
