/*
 * Drives the motion components through their edge cases: durations that are zero, negative or NaN,
 * angles that are not finite, huge step counts, routines that are interrupted, and delays while
 * game time stands still. A component test sets the fields, starts an effect, advances a scene in
 * frames of 1/60 s and reads the transform or sprite colour in between. Tests that loop over
 * component settings build a local scene for each case, so nothing is left running from the one
 * before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/motion/AngleBlend.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/motion/Rotator.h"
#include "game/motion/Shaker.h"
#include "game/motion/SineLookupTable.h"
#include "game/motion/SpriteFader.h"

namespace game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class MotionEffectsTest : public ::testing::Test {
 protected:
  void Step(int frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  engine::Scene scene;
};

TEST(SineLookupTableTest, WrapsEveryAngleIntoTheTable) {
  struct Case {
    float angle;
    double expected;
  };
  const double d2r = M_PI / 180.0;
  // 725 goes twice round to 5 degrees. Adding 360 to -1e-7 in float gives exactly 360, so the wrap
  // has to cope with landing on the very end of the range. Angles that are not finite have no
  // place in the table and give 0.
  for (const Case c : {Case{-90, -1}, Case{725, std::sin(5 * d2r)}, Case{0, 0}, Case{359.95f, std::sin(359.9 * d2r)},
                       Case{-1e-7f, 0}, Case{-360, 0}, Case{1e9f, std::sin(std::fmod(1e9, 360.0) * d2r)},
                       Case{kNaN, 0}, Case{kInf, 0}, Case{-kInf, 0}}) {
    // Where the sine is steepest, 2e-3 amounts to an angle error of about 0.11 degrees, which
    // leaves room for a table lookup.
    EXPECT_NEAR(SineLookupTable::GetSineValue(c.angle), c.expected, 2e-3) << c.angle;
  }
}

TEST_F(MotionEffectsTest, ShakeStepsFollowTheDurationAndFrequency) {
  struct Case {
    float overrideDuration, defaultDuration, frequency;
    int steps;  // random ones plus the return step
  };
  // Steps are duration over frequency, the last being the return: 1 / 0.25 gives three random
  // steps and one back. An override of 0 or less falls back to the default duration. A quotient
  // below 1, as in 0.2 / 0.25, or a frequency of 0 or less leaves just the return step.
  for (const Case c : {Case{1, 9, 0.25f, 4}, Case{0, 1, 0.25f, 4}, Case{-1, 1, 0.25f, 4}, Case{0.2f, 9, 0.25f, 1},
                       Case{1, 1, 0, 1}, Case{1, 1, -0.5f, 1}, Case{1e30f, 1, 1e-30f, 100001}}) {
    engine::Scene s;
    engine::GameObject& o = s.CreateObject("o");
    auto& shaker = o.AddComponent<Shaker>();
    shaker.defaultDuration = c.defaultDuration;
    shaker.frequency = c.frequency;
    shaker.amplitude = 0.5f;
    shaker.shakeRotation = true;
    o.transform().localPosition = {3, 3, 0};
    // 1e30 / 1e-30 overflows a float. This case checks that a frame still returns, with the shake
    // under way, and does not wait for its end.
    if (c.steps > 1000) {
      shaker.frequency = 1e-30f;  // each step ends within its first frame
      shaker.Shake(c.overrideDuration);
      s.Frame(1.0 / 60.0);
      EXPECT_TRUE(shaker.Shaking());
      continue;
    }
    shaker.Shake(c.overrideDuration);
    // 200 frames are over 3 s, well past the 1 s shakes, so a shake that never ends fails the test
    // and does not hang it.
    for (int i = 0; i < 200 && shaker.Shaking(); ++i) s.Frame(1.0 / 60.0);
    EXPECT_FALSE(shaker.Shaking()) << c.overrideDuration << " " << c.frequency;
    EXPECT_EQ(shaker.StepCount(), c.steps) << c.overrideDuration << " " << c.frequency;
    // The return step ends at the local origin, not at {3, 3, 0} where the shake began.
    EXPECT_EQ(o.transform().localPosition, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(o.transform().localRotation, 0.0f);
  }
}

TEST_F(MotionEffectsTest, ShakeTurnsTheShortWayAndStaysInsideItsCircle) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& shaker = o.AddComponent<Shaker>();
  shaker.frequency = 0.1f;
  shaker.amplitude = 0.5f;
  shaker.useOffShoot = false;
  o.transform().localRotation = 350;
  shaker.Shake(0.05f);  // only the return step, to rotation 0 from 350: through 355, not 175
  Step(3);
  EXPECT_GT(o.transform().localRotation, 350.0f);
  Step(10);
  EXPECT_EQ(o.transform().localRotation, 0.0f);
  shaker.shakeRotation = true;
  shaker.rotationAmplitude = 10;
  shaker.Shake(2);
  for (int i = 0; i < 150; ++i) {
    Step(1);
    const engine::Vec3 p = o.transform().localPosition;
    ASSERT_LE(p.XY().Length(), 0.5f + 1e-4f);
    // Wrapping first lets 355 count as -5, so a small turn to either side passes the same limit.
    ASSERT_LE(std::fabs(WrapAngle180(o.transform().localRotation)), 10.0f + 1e-3f);
  }
}

TEST_F(MotionEffectsTest, DurationsAtOrBelowZeroSetTheTargetAtOnce) {
  // NaN fails every ordered comparison, so it has to end up on the same path as zero and negative
  // durations. No frame is run below: the targets must be written within the call itself.
  for (const float d : {0.0f, -1.0f, kNaN}) {
    engine::Scene s;
    engine::GameObject& o = s.CreateObject("o");
    auto& mover = o.AddComponent<Mover>();
    mover.duration = d;
    o.transform().localScale = {0.2f, 0.2f, 1};
    o.transform().localRotation = 40;
    mover.SetPosition({2, 1, 0}, false, true);
    EXPECT_EQ(o.transform().localPosition, (engine::Vec3{2, 1, 0})) << d;
    EXPECT_EQ(o.transform().localRotation, 0.0f) << d;
    EXPECT_EQ(o.transform().localScale, (engine::Vec3{1, 1, 1})) << d;

    auto& puffer = o.AddComponent<Puffer>();
    puffer.puffInDuration = d;
    puffer.puffScale = 1.5f;
    puffer.PuffIn(0);
    EXPECT_EQ(o.transform().localScale.x, 1.5f) << d;
  }
}

TEST_F(MotionEffectsTest, AMoveFromANonFiniteAngleNeverWritesNaN) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& mover = o.AddComponent<Mover>();
  mover.duration = 0.2f;
  o.transform().localRotation = kNaN;
  mover.SetPosition({1, 0, 0}, false, false);
  for (int i = 0; i < 20; ++i) {
    // The start angle is already NaN, so the first frame has to replace it; blending from it would
    // spread NaN to each later value.
    Step(1);
    ASSERT_TRUE(std::isfinite(o.transform().localRotation));
  }
  EXPECT_EQ(o.transform().localRotation, 0.0f);
}

TEST_F(MotionEffectsTest, FaderRevealsHidesAndDisablesItsSprite) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  auto& fader = o.AddComponent<SpriteFader>();
  fader.sr = &sr;
  fader.revealColor = {1, 0, 0, 1};
  fader.hiddenColor = {1, 0, 0, 0};
  sr.color = fader.hiddenColor;
  sr.SetEnabled(false);
  // The renderer is switched on within the call, before any frame, or the fade would run unseen.
  fader.FadeIn(0);
  EXPECT_TRUE(sr.enabled());
  Step(6);  // a tenth of a second into 0.2 s: half way, linearly
  EXPECT_NEAR(sr.color.a, 0.5f, 0.05f);
  Step(10);
  EXPECT_EQ(sr.color, fader.revealColor);
  EXPECT_FALSE(fader.InFade());

  fader.midDelay = 0.3f;
  // With -1 the pulse keeps going: it is still running 65 frames later, until StopFade brings it
  // to the hidden colour and switches the renderer off.
  fader.FadeFull(0, -1);
  Step(5);
  fader.FadeOut(0);  // ignored while the full fade pulses
  Step(60);
  EXPECT_TRUE(fader.InFade());
  fader.StopFade();
  Step(20);
  EXPECT_FALSE(fader.InFade());
  EXPECT_EQ(sr.color, fader.hiddenColor);
  EXPECT_FALSE(sr.enabled());

  // The new colour's red, green and blue are taken but its alpha of 1 is not, as that would reveal
  // a hidden sprite.
  fader.UpdateColor({0, 0, 1, 1});  // hidden stays hidden, in the new colour
  EXPECT_EQ(sr.color, (engine::Color{0, 0, 1, 0}));
}

TEST_F(MotionEffectsTest, RotatorSpinsUntilStopped) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& rotator = o.AddComponent<Rotator>();
  rotator.speed = 60;
  Step(31);  // first frame starts at 0, then 30 frames of 1/60 s
  EXPECT_NEAR(o.transform().localRotation, 30.0f, 0.5f);
  rotator.SetMovement(false);
  const float held = o.transform().localRotation;
  Step(10);
  EXPECT_EQ(o.transform().localRotation, held);
  // Starting again begins from angle 0 within the call, not from the held angle.
  rotator.SetMovement(true);
  EXPECT_EQ(o.transform().localRotation, 0.0f);
  EXPECT_TRUE(rotator.Spinning());
  // Ten seconds at 60 degrees a second is 600 degrees, more than a full turn, so the range below
  // holds only if the angle wraps.
  Step(60 * 10);
  EXPECT_GE(o.transform().localRotation, 0.0f);
  EXPECT_LT(o.transform().localRotation, 360.0f);
}

TEST_F(MotionEffectsTest, AMidDelayRunsOnRealTimeWhileTheGameIsPaused) {
  engine::GameObject& o = scene.CreateObject("o");
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 1;
  puffer.midDelay = 0.5f;
  // With no duration the change of scale needs no game time, which leaves the 0.5 s delay as the
  // one thing being timed. The scale jumps from 2 to 1 between 27 frames (0.45 s) and 33 frames
  // (0.55 s).
  puffer.puffOutDuration = 0;
  o.transform().localScale = {2, 2, 2};
  scene.time().SetTimeScale(0);
  puffer.PuffOut(0);
  Step(27);  // 0.45 s of real time
  EXPECT_EQ(o.transform().localScale.x, 2.0f);
  Step(6);
  EXPECT_EQ(o.transform().localScale.x, 1.0f);
}

}  // namespace
}  // namespace game
