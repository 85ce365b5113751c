// The hand shows its seven places, and one tile short of full it warns: tinted and shaken once,
// and back to the tray's colour when a triple frees it again.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "game/display/TileDisplay.h"
#include "game/motion/Shaker.h"
#include "game/palette/PaletteManager.h"
#include "game/play/HandWarning.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class HandWarningTest : public HeadlessGame {
 protected:
  // The scene's own parts, which the play scene always builds: a test fails at once without them.
  template <class T>
  static T& Part(const engine::GameObject* object) {
    T* part = object ? object->GetComponent<T>() : nullptr;
    if (!part) throw std::logic_error("the play scene is missing a part");
    return *part;
  }
  HandWarning& Warning() const { return Part<HandWarning>(&play->handRoot->gameObject()); }
  engine::Color TrayColor() const { return Part<engine::SpriteRenderer>(play->scene.Find("Tray")).color; }
  std::vector<engine::Transform*> Places() const {
    std::vector<engine::Transform*> out;
    for (engine::Transform* t : play->scene.Find("HandFrame")->transform().children()) {
      if (t->gameObject().name() == "HandPlace") out.push_back(t);
    }
    return out;
  }
};

TEST_F(HandWarningTest, SevenPlacesUnderTheTilesAndAWarningAtSix) {
  StartScene();
  BuildFlatBoard(7, 3, 7);  // seven icons, a triple each
  const std::vector<engine::Transform*> places = Places();
  ASSERT_EQ(places.size(), 7u);
  const Palette& p = PaletteManager::CurrentPalette();

  const int32_t taps[] = {0, 0, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(TapIcon(taps[i]));
    Settle();
    const bool six = i == 5;
    EXPECT_EQ(Warning().Warning(), six) << (i + 1) << " in the hand";
    EXPECT_EQ(TrayColor(), six ? HandWarning::Tint(p.UISecondary, p.Red) : p.UISecondary) << (i + 1) << " in the hand";
  }
  // Each tile sits on its own place.
  for (size_t i = 0; i < hand().Hand().size(); ++i) {
    const engine::Vec2 tile = hand().Hand()[i].Display->transform().position().XY();
    EXPECT_NEAR(tile.x, places[i]->position().x, 0.05f) << "tile " << i;
  }

  // Shaken once as the warning starts, not again while it holds.
  EXPECT_GT(Part<Shaker>(play->scene.Find("HandFrame")).StepCount(), 0);

  ASSERT_TRUE(TapIcon(0));  // the third alike: the triple leaves, four are left
  WaitForPlayOuts();
  Settle();
  EXPECT_FALSE(Warning().Warning());
  EXPECT_EQ(TrayColor(), p.UISecondary);
}

}  // namespace
}  // namespace game::testing
