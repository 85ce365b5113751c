/*
 * Covers the ordinary course of moves and puffs: a move that is immediate or timed, a pulse that
 * is overridden, and two puffers that stop each other. Each test starts a routine on an object in
 * the fixture's scene, steps whole frames and checks the transform midway and at rest. The
 * returned handle tells whether a routine was started at all.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"

namespace game {
namespace {

class MotionTest : public ::testing::Test {
 protected:
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(1.0 / 60.0);
  }
  engine::Scene scene;
};

TEST_F(MotionTest, ImmediateMoveLeavesScaleAndRotationAlone) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& mover = o.AddComponent<Mover>();
  o.transform().localScale = {0, 0, 0};
  o.transform().localRotation = 30;
  // An immediate move writes the position in the call and starts no routine, hence the invalid
  // handle.
  EXPECT_FALSE(mover.SetPosition({1, 2, 0}, true, true).Valid());
  EXPECT_EQ(o.transform().localPosition, (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(o.transform().localScale.x, 0.0f);
  EXPECT_EQ(o.transform().localRotation, 30.0f);
}

TEST_F(MotionTest, TimedMoveEndsUprightAtFullSizeOnTarget) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& mover = o.AddComponent<Mover>();
  mover.duration = 0.2f;
  o.transform().localScale = {0.5f, 0.5f, 1};
  o.transform().localRotation = 350;  // turns back the short way
  ASSERT_TRUE(mover.SetPosition({4, 0, 0}, false, true).Valid());
  Step(6);
  EXPECT_GT(o.transform().localPosition.x, 0.5f);
  EXPECT_LT(o.transform().localPosition.x, 3.5f);
  // 350 is carried on as its equal, -10, and rises to 0, so midway the angle reads between -10 and
  // 0.
  EXPECT_LT(o.transform().localRotation, 0.0f);
  EXPECT_GT(o.transform().localRotation, -10.0f);
  Step(10);
  EXPECT_FALSE(mover.Moving());
  EXPECT_EQ(o.transform().localPosition, (engine::Vec3{4, 0, 0}));
  EXPECT_EQ(o.transform().localRotation, 0.0f);
  EXPECT_EQ(o.transform().localScale, (engine::Vec3{1, 1, 1}));
}

TEST_F(MotionTest, PuffOutLeavesAFullPulseRunningUnlessOverriding) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 1.3f;
  puffer.PuffFull(0, -1);
  Step(5);
  // Without overridePrevious this call is dropped. Once the flag is set, the same call ends the
  // pulse and settles at defaultScale.
  puffer.PuffOut(0);
  Step(60);
  EXPECT_TRUE(puffer.InPuffing());
  puffer.overridePrevious = true;
  puffer.PuffOut(0);
  Step(30);
  EXPECT_FALSE(puffer.InPuffing());
  EXPECT_EQ(o.transform().localScale.x, 1.0f);

  o.SetActive(false);
  EXPECT_FALSE(puffer.PuffIn(0).Valid());  // inactive: nothing starts
}

TEST_F(MotionTest, PuffersNamingEachOtherSendOnlyEachOtherToRest) {
  engine::GameObject& a = scene.CreateObject("a");
  engine::GameObject& b = scene.CreateObject("b");
  auto& pa = a.AddComponent<Puffer>();
  auto& pb = b.AddComponent<Puffer>();
  pa.stopPuffers = {&pb};
  pb.stopPuffers = {&pa};
  pb.PuffIn(0);
  Step(30);
  ASSERT_EQ(b.transform().localScale.x, 1.0f);
  // Starting a sends b to rest at scale 0. If b's way to rest also stopped the puffers b names, it
  // would cancel the puff just started on a.
  pa.PuffIn(0);  // must not bounce back and forth between the two
  EXPECT_TRUE(pa.InPuffing());
  Step(30);
  EXPECT_EQ(a.transform().localScale.x, 1.0f);
  EXPECT_EQ(b.transform().localScale.x, 0.0f);
}

}  // namespace
}  // namespace game
