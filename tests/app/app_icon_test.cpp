#include <gtest/gtest.h>

#include "app/Startup.h"
#include "app/appicon/AppIcon.h"
#include "engine/Fonts.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookupSettings.h"

namespace tilestack {
namespace {

uint8_t AlphaAt(const engine::Image& image, int x, int y) { return static_cast<uint8_t>(image.At(x, y) & 0xFF); }

TEST(AppIconTest, DownscaleWeighsColourByCoverage) {
  // One opaque red texel beside three transparent black ones: the edge pixel stays red and gets a
  // quarter of the alpha; averaging straight colours would darken it towards black.
  engine::Image src(2, 2, 0x00000000);
  src.Set(0, 0, 0xFF0000FF);
  const engine::Image out = AppIcon::Downscale(src, 1);
  ASSERT_EQ(out.width, 1);
  EXPECT_EQ(out.At(0, 0), 0xFF000040u);
}

class AppIconArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue = game::TileCatalogueLoader::Load();
    ASSERT_TRUE(LoadFonts(iconFont));
  }
  void TearDown() override { engine::Fonts::Reset(); }
  const game::TileIconData& Entry(int i) const { return catalogue->GetAtIndex(i); }

  std::shared_ptr<game::TileLookupSettings> catalogue;
  engine::FontId iconFont = 0;
};

TEST_F(AppIconArtTest, PaintsTheTilesOnATransparentSquare) {
  const AppIcon icon(Entry(0), Entry(1));
  for (int size : {16, 48}) {
    const engine::Image image = icon.Paint(iconFont, size);
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    // Nothing lies in the corners the two tiles leave free; the upper tile's face is opaque.
    EXPECT_EQ(AlphaAt(image, size - 1, 0), 0) << size;
    EXPECT_EQ(AlphaAt(image, 0, size - 1), 0) << size;
    const auto& front = icon.Tiles()[1];
    const int fx = static_cast<int>((0.5f + front.centre.x / AppIcon::Extent) * static_cast<float>(size));
    const int fy = static_cast<int>((0.5f - front.centre.y / AppIcon::Extent) * static_cast<float>(size));
    EXPECT_EQ(AlphaAt(image, fx, fy), 255) << size;
  }
}

TEST_F(AppIconArtTest, SvgNamesAnEntryWhoseGlyphTheFontLacks) {
  game::TileIconData missing = Entry(0);
  missing.keyName = "Nowhere";
  missing.glyph = 0xe999;
  std::string error;
  EXPECT_FALSE(AppIcon(Entry(0), Entry(1)).Svg(IconFontPath(), error).empty());
  EXPECT_TRUE(AppIcon(missing, Entry(1)).Svg(IconFontPath(), error).empty());
  EXPECT_NE(error.find("\"Nowhere\""), std::string::npos) << error;
  EXPECT_TRUE(AppIcon(Entry(0), Entry(1)).Svg("/no/such/font.ttf", error).empty());
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace tilestack
