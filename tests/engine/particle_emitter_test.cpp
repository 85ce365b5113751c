// The particle emitter: bursts and streams, lifetimes, size and colour over life as drawn, the
// pool's cap, and independence from the shared random source.
#include "engine/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// What the tests read back from the draw list: the number of polygons and the look of one of them.
struct Drawn {
  size_t polygons = 0;
  Color first;
  float firstRadius = 0;
  Vec2 firstCentre;
};

// The sides argument must match the emitter's own setting, since it turns index counts into
// polygons. With several non-empty items the last would supply the colour, centre and radius;
// these tests use a single emitter.
Drawn Collect(const Scene& scene, int sides) {
  DrawList list;
  scene.CollectDraws(list);
  Drawn d;
  for (const DrawItem& item : list.items) {
    if (item.indexCount == 0) continue;
    // Each polygon is a fan with one triangle per side: 6 sides take 18 indices, so 12 particles
    // take 216.
    d.polygons += item.indexCount / (3 * static_cast<size_t>(sides));
    const Vertex& centre = list.vertices[list.indices[item.firstIndex]];
    const Vertex& rim = list.vertices[list.indices[item.firstIndex] + 1];
    d.first = centre.color;
    d.firstCentre = centre.position;
    d.firstRadius = (rim.position - centre.position).Length();
  }
  return d;
}

class ParticleEmitterTest : public ::testing::Test {
 protected:
  // Equal minimum and maximum take the chance out of lifetime, size and speed, so results can be
  // stated as numbers. Direction is left open, which is why distance from the origin is checked
  // rather than a position.
  ParticleEmitter& Make() {
    GameObject& o = scene.CreateObject("Sparks");
    auto& e = o.AddComponent<ParticleEmitter>();
    e.lifetimeMin = e.lifetimeMax = 1.0f;
    e.sizeMin = e.sizeMax = 0.5f;
    e.speedMin = e.speedMax = 2;
    e.sides = 6;
    return e;
  }
  Scene scene;
};

TEST_F(ParticleEmitterTest, ABurstLivesItsLifetimeAndShrinksAndFadesOnTheWay) {
  ParticleEmitter& e = Make();
  e.startColor = {1, 0, 0, 1};
  e.endColor = {0, 0, 1, 0};
  e.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  e.Burst(12);
  EXPECT_EQ(Collect(scene, 6).polygons, 12u);
  e.Simulate(0.5f);
  const Drawn half = Collect(scene, 6);
  EXPECT_EQ(half.polygons, 12u);
  EXPECT_NEAR(half.first.r, 0.5f, 1e-4);
  EXPECT_NEAR(half.first.b, 0.5f, 1e-4);
  EXPECT_NEAR(half.first.a, 0.5f, 1e-4);
  EXPECT_NEAR(half.firstRadius, 0.125f, 1e-4) << "half the size: a radius of a quarter of 0.5";
  EXPECT_NEAR(half.firstCentre.Length(), 1.0f, 1e-4) << "two units a second for half a second";
  // 0.5 + 0.51 goes just past the lifetime of 1, so the result does not hang on rounding at the
  // exact end.
  e.Simulate(0.51f);
  EXPECT_EQ(e.ParticleCount(), 0);
  EXPECT_EQ(Collect(scene, 6).polygons, 0u);
  EXPECT_FALSE(e.Busy());
}

TEST_F(ParticleEmitterTest, AStreamEmitsAtItsRateUntilStoppedAndThePoolCaps) {
  ParticleEmitter& e = Make();
  e.rate = 20;
  e.lifetimeMin = e.lifetimeMax = 10;
  e.Play();
  // At 20 a second each step is owed a third of a particle, so the fraction has to carry over
  // between steps. The lifetime of 10 keeps any from dying during the test's two seconds.
  for (int i = 0; i < 60; ++i) e.Simulate(1.0f / 60.0f);
  EXPECT_NEAR(e.ParticleCount(), 20, 1);
  e.Stop();
  for (int i = 0; i < 60; ++i) e.Simulate(1.0f / 60.0f);
  EXPECT_NEAR(e.ParticleCount(), 20, 1) << "stopping lets the living ones play out";
  e.maxParticles = 30;
  // 20 are alive and the cap is 30, so only 10 of the 100 find room.
  e.Burst(100);
  EXPECT_EQ(e.ParticleCount(), 30);
  e.Stop(true);
  EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, RunsThroughTheSceneFrameAndLeavesTheSharedRandomAlone) {
  ParticleEmitter& e = Make();
  Random::InitState(7);
  const float expected = [] {
    Random::InitState(7);
    return Random::Value();
  }();
  Random::InitState(7);
  scene.Frame(1.0 / 60);  // Start
  e.Burst(5);
  e.gravity = {0, -10};
  // Half a second in all, less than the lifetime of 1, so all five are still alive.
  for (int i = 0; i < 30; ++i) scene.Frame(1.0 / 60);
  EXPECT_EQ(e.ParticleCount(), 5);
  EXPECT_EQ(Random::Value(), expected);
  // Particles emitted while the object sits elsewhere stay where they were emitted.
  e.transform().localPosition = {100, 0, 0};
  // At 2 units a second they are about 1 unit from x = 0; had they followed the object they would
  // be near 100.
  EXPECT_LT(Collect(scene, 6).firstCentre.x, 10);
}

TEST_F(ParticleEmitterTest, AnInactiveEmitterEmitsNothing) {
  ParticleEmitter& e = Make();
  e.gameObject().SetActive(false);
  e.Burst(10);
  // Play() on an inactive object is ignored, not remembered.
  e.Play();
  EXPECT_EQ(e.ParticleCount(), 0);
  EXPECT_FALSE(e.Playing());
}

}  // namespace
