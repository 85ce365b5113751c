#pragma once
// A scene with a palette manager whose colours are all different, and a small catalogue baked into
// an atlas without a font (placeholder art), so display tests run fast and can tell every colour
// and sprite apart.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileTemplate.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"
#include "engine/ProcessState.h"

namespace game::testing {

inline Palette DistinctPalette() {
  Palette p = Palette::Default();
  p.Background = {0.9f, 0.9f, 0.9f, 1};
  p.Primary = {0.1f, 0.1f, 0.2f, 1};
  p.Secondary = {1.0f, 1.0f, 0.9f, 1};
  p.DarkGray = {0.4f, 0.4f, 0.4f, 1};
  p.DisabledTileOutline = {0.5f, 0.3f, 0.3f, 1};
  p.DisabledTileBackground = {0.7f, 0.7f, 0.5f, 1};
  p.DisableLerpAmount = 0.5f;
  return p;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    manager = &scene.CreateObject("Palette").AddComponent<PaletteManager>(DistinctPalette());
    for (int i = 0; i < 3; ++i) {
      TileIconData e(TileIcon(), 0, i);
      e.keyName = "Icon " + std::to_string(i);
      e.displayColor = static_cast<TileColor>(i == 2 ? 8 : i);
      e.xOffset = 0.01f * static_cast<float>(i);
      e.yOffset = -0.02f * static_cast<float>(i);
      catalogue.allData.push_back(e);
    }
    {
      engine::LogCapture quiet;  // no font: placeholders, logged once
      atlas.Bake(catalogue, 0);
    }
    tileTemplate.atlas = &atlas;
  }
  void TearDown() override { engine::ResetProcessState(); }

  TileDisplay& MakeTile() { return tileTemplate.Instantiate(scene, nullptr); }
  void Step(int frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  const Palette& P() const { return manager->currentPalette; }

  engine::Scene scene;
  PaletteManager* manager = nullptr;
  TileLookupSettings catalogue;
  IconAtlas atlas;
  TileTemplate tileTemplate;
};

inline void ExpectColor(const engine::Color& actual, const engine::Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

}  // namespace game::testing
