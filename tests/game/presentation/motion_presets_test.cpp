// The named motion presets: a preset changes only what it names, the shipped file has every preset
// the screens ask for, and each kind of mistake is refused naming the member.
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Puffer.h"
#include "tests/game/support/HeadlessGame.h"

namespace game {
namespace {

TEST(MotionPresets, APresetChangesOnlyWhatItNames) {
  const MotionPresets presets = MotionPresets::FromJson(
      nlohmann::ordered_json::parse(R"({"particles": {"drift": {"rate": 14, "gravity": [0, -0.5]}},
                                        "puffers": {"pop": {"rest": 0, "grown": 2}}})"),
      "test.json");
  engine::Scene scene;
  auto& e = scene.CreateObject("E").AddComponent<engine::ParticleEmitter>();
  const engine::ParticleEmitter defaults;
  presets.Apply("drift", e);
  EXPECT_EQ(e.rate, 14);
  EXPECT_EQ(e.gravity.y, -0.5f);
  EXPECT_EQ(e.speedMax, defaults.speedMax) << "not named: the component's own";
  EXPECT_EQ(e.sides, defaults.sides);
  auto& p = scene.CreateObject("P").AddComponent<Puffer>();
  presets.Apply("pop", p);
  EXPECT_EQ(p.puffScale, 2);
  EXPECT_EQ(p.transform().localScale.x, 0) << "posed at rest";
  presets.Apply("absent", e);
  EXPECT_EQ(presets.Misses(), 1);
  EXPECT_EQ(e.rate, 14) << "a missing preset leaves the component";
}

TEST(MotionPresets, AMistakeNamesTheFileAndTheMember) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"particles": {"a": {"sides": 2}}})", "/particles/a/sides: expected 3 to 12"},
      {R"({"particles": {"a": {"rate": -1}}})", "/particles/a/rate: expected 0 to 1000"},
      {R"({"particles": {"a": {"gravity": [0]}}})", "/particles/a/gravity: expected 2 numbers"},
      {R"({"particles": {"a": {"colour": 1}}})", "/particles/a/colour: unknown member"},
      {R"({"puffers": {"a": {"grown": "big"}}})", "/puffers/a/grown"},
      {R"({"movers": {"a": {"duration": 1e9}}})", "/movers/a/duration: expected 0 to 60"},
      {R"({"shakers": {"a": {"shakeRotation": 1}}})", "/shakers/a/shakeRotation"},
      {R"({"springs": {}})", "/springs: unknown group"},
      {R"({"puffers": []})", "/puffers: expected an object"},
  };
  for (const auto& c : cases) {
    try {
      MotionPresets::FromJson(nlohmann::ordered_json::parse(c.text), "assets/presets.json");
      ADD_FAILURE() << c.text << ": read";
    } catch (const engine::AssetError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(std::string("assets/presets.json: ") + c.error), std::string::npos) << message;
    }
  }
}

class ShippedPresets : public testing::HeadlessGame {};

TEST_F(ShippedPresets, EveryPresetTheScreensAskForIsInTheFile) {
  const int before = MotionPresets::Shipped().Misses();
  StartScene();
  EXPECT_EQ(MotionPresets::Shipped().Misses(), before);
  EXPECT_GE(MotionPresets::Shipped().ParticlePresets().size(), 7u);
}

}  // namespace
}  // namespace game
