/*
 * Checks the stock of reusable tile displays. GetTile takes the display that has waited longest,
 * activates and resets it, or makes a new one when none is left; ReturnTile deactivates it and
 * puts it back under the pool. Returned displays are not destroyed, so references to them stay
 * valid.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/GameObject.h"
#include "game/display/TilePool.h"
#include "game/motion/Puffer.h"
#include "tests/game/display/DisplayFixture.h"

namespace game::testing {
namespace {

class TilePoolTest : public DisplayTest {
 protected:
  TilePool& MakePool(int count = TilePool::PoolSize) {
    engine::GameObject& o = scene.CreateObject("Pool");
    // Away from the origin, so that local and world positions cannot be mistaken for each other in
    // the checks.
    o.transform().localPosition = {0, 50, 0};
    return o.AddComponent<TilePool>(tileTemplate, count);
  }
};

TEST_F(TilePoolTest, StartsWithTwoHundredInactiveDisplaysUnderThePool) {
  TilePool& pool = MakePool();
  EXPECT_EQ(pool.Available(), 200u);
  EXPECT_EQ(pool.transform().children().size(), 200u);
  for (engine::Transform* child : pool.transform().children()) {
    EXPECT_FALSE(child->gameObject().activeSelf());
    EXPECT_NE(child->gameObject().GetComponent<TileDisplay>(), nullptr);
  }
}

TEST_F(TilePoolTest, TakenDisplaysAreActiveAndReinitialised) {
  TilePool& pool = MakePool(2);
  TileDisplay& first = pool.GetTile();
  first.transform().localScale = {0.3f, 0.3f, 1};
  first.transform().localRotation = 40;
  first.puffer->SetScale(0);
  first.transform().SetPosition({7, 7, 0});
  // The scale, rotation and position set above are left dirty on purpose: the reset happens when a
  // display is taken, not when it is returned.
  pool.ReturnTile(first);
  EXPECT_EQ(first.transform().position(), (engine::Vec3{7, 7, 0}));  // kept its world position
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_EQ(first.transform().parent(), &pool.transform());

  // First in, first out: the untouched one comes next, then the returned one, reset.
  TileDisplay& second = pool.GetTile();
  EXPECT_NE(&second, &first);
  TileDisplay& again = pool.GetTile();
  EXPECT_EQ(&again, &first);
  EXPECT_TRUE(again.gameObject().activeSelf());
  EXPECT_EQ(again.transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(again.transform().localRotation, 0.0f);
  // A world position: under a pool at height 50, a local reset to {0, 5, 0} would come out at 55.
  EXPECT_EQ(again.transform().position(), (engine::Vec3{0, 5, 0}));
  EXPECT_EQ(again.puffer->transform().localScale.x, 1.0f);
}

TEST_F(TilePoolTest, AnEmptyPoolMakesAnotherDisplayInsteadOfFailing) {
  TilePool& pool = MakePool(3);
  std::set<TileDisplay*> taken;
  // A set keeps distinct pointers, so a size of 10 proves that no display was handed out twice.
  // Three came from the stock and seven were made on demand.
  for (int i = 0; i < 10; ++i) taken.insert(&pool.GetTile());
  EXPECT_EQ(taken.size(), 10u);
  EXPECT_EQ(pool.Created(), 10u);
  for (TileDisplay* t : taken) pool.ReturnTile(*t);
  EXPECT_EQ(pool.Available(), 10u);  // the stock never shrinks
  for (int i = 0; i < 10; ++i) pool.GetTile();
  EXPECT_EQ(pool.Created(), 10u);
}

TEST_F(TilePoolTest, ReturningADisplayTwiceIsLoggedAndIgnored) {
  TilePool& pool = MakePool(2);
  TileDisplay& t = pool.GetTile();
  pool.ReturnTile(t);
  engine::LogCapture log;
  // If the second return were queued, the two GetTile calls below would hand the same display to
  // two owners.
  pool.ReturnTile(t);
  EXPECT_TRUE(log.Contains("returned twice"));
  EXPECT_EQ(pool.Available(), 2u);
  TileDisplay& a = pool.GetTile();
  TileDisplay& b = pool.GetTile();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(pool.Available(), 0u);
}

}  // namespace
}  // namespace game::testing
