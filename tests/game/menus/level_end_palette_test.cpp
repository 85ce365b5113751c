// The level-end screen takes every colour from the palette: in each of the four palettes the veil
// over the board is that palette's background, so Night's light titles and icons stand on dark.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"
#include "game/menus/MenuManager.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"
#include "game/settings/SettingsManager.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class LevelEndPalette : public HeadlessGame {};

float Distance(uint32_t rgba, const engine::Color& c) {
  const float r = static_cast<float>(rgba >> 24) / 255.0f, g = static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
              b = static_cast<float>((rgba >> 8) & 0xFF) / 255.0f;
  return std::fabs(r - c.r) + std::fabs(g - c.g) + std::fabs(b - c.b);
}

TEST_F(LevelEndPalette, TheVeilIsThePalettesBackgroundInEveryPalette) {
  for (int palette = 0; palette < 4; ++palette) {
    SCOPED_TRACE("palette " + std::to_string(palette));
    TearDown();
    SetUp();
    StartScene();
    play->settingsManager->PressPaletteButton(palette);
    BuildFlatBoard(3, 1, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapIcon(0));
    Settle();
    ASSERT_TRUE(MenuManager::InGameWin());
    Shot("level-end-" + std::to_string(palette));
    engine::DrawList list;
    scene->CollectDraws(list);
    list.Sort();
    engine::Image image;
    const int w = scene->screen().width, h = scene->screen().height;
    engine::SoftwareRasterizer::Render(list, scene->camera(), w, h, image);
    const Palette& p = PaletteManager::CurrentPalette();
    // Beside the panel, between the top bar and the hand: only the veil over the board's background
    // (the sunset palette's gradient lies under it, so its tolerance is wider).
    const uint32_t beside = image.At(w / 20, h / 2);
    EXPECT_LT(Distance(beside, p.Background), palette == 3 ? 0.35f : 0.12f);
    if (p.isDarkMode) {
      EXPECT_LT(static_cast<float>(beside >> 24) / 255.0f, 0.3f) << "dark under light titles";
    }
  }
}

}  // namespace
}  // namespace game::testing
