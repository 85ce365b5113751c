#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Textures.h"
#include "engine/ttf/TtfGlyphSource.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileCatalogueLoader.h"

namespace game {
namespace {

// The tests need this font installed: SetUp fails them, rather than skipping, when it cannot be
// loaded.
constexpr const char* kIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

class IconAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The glyph source has to be in place before Load, which reads the font through it. It is
    // global, so TearDown resets it.
    engine::Fonts::SetGlyphSource(std::make_unique<engine::TtfGlyphSource>());
    font = engine::Fonts::Load(kIconFont);
    ASSERT_NE(font, 0);
    // Loaded anew for each test, because baking fills in sprite ids and some tests change glyphs.
    catalogue = TileCatalogueLoader::Load();
  }
  void TearDown() override { engine::Fonts::Reset(); }

  // Coverage of a region thresholded at one half, row by row.
  std::vector<bool> Mask(const IconAtlas& atlas, SpriteId id) const {
    // Pixels is dereferenced unchecked, so the atlas must have been baked before a mask is taken.
    const engine::Image& img = *atlas.Pixels();
    const engine::Rect r = atlas.SpriteFor(id).region;
    std::vector<bool> mask;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
      // Coverage is read from the low byte of the pixel, where 128 of 255 is the first value
      // counted as covered.
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) mask.push_back((img.At(x, y) & 0xFF) >= 128);
    }
    return mask;
  }

  // The same coverage centred in a size x size frame, as the display stacks layers on their centre;
  // layers differ in size (each is as large as its glyph), so only framed masks compare.
  std::vector<bool> CentredMask(const IconAtlas& atlas, SpriteId id, int size) const {
    const engine::Rect r = atlas.SpriteFor(id).region;
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    const std::vector<bool> own = Mask(atlas, id);
    std::vector<bool> framed(static_cast<size_t>(size) * static_cast<size_t>(size), false);
    // A layer 6 wide in a frame of 10 starts at (10 - 6) / 2 = 2. A layer larger than the frame
    // gets a negative offset, and the bounds test in the loop cuts off what hangs over.
    const int ox = (size - w) / 2, oy = (size - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (x + ox < 0 || y + oy < 0 || x + ox >= size || y + oy >= size) continue;
        framed[static_cast<size_t>(y + oy) * static_cast<size_t>(size) + static_cast<size_t>(x + ox)] =
            own[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      }
    }
    return framed;
  }

  engine::FontId font = 0;
  std::shared_ptr<TileLookupSettings> catalogue;
};

TEST_F(IconAtlasTest, EveryIconGetsFourRegionsOfOneTexture) {
  IconAtlas atlas;
  const uint64_t textures = engine::Textures::CreatedCount();
  engine::LogCapture log;
  ASSERT_TRUE(atlas.Bake(*catalogue, font));
  // A difference of one means that all icons, badges and tile parts share a single texture.
  EXPECT_EQ(engine::Textures::CreatedCount(), textures + 1);
  EXPECT_EQ(atlas.PlaceholderCount(), 0) << log.Text();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  std::set<SpriteId> ids;
  const engine::Image* img = atlas.Pixels();
  ASSERT_NE(img, nullptr);
  // A failed ASSERT leaves only this lambda, so the remaining ids are still checked.
  auto check = [&](SpriteId id) {
    const engine::Sprite& s = atlas.SpriteFor(id);
    ASSERT_TRUE(s.Valid()) << id;
    EXPECT_EQ(s.texture, atlas.Texture());
    EXPECT_LE(s.region.XMax(), static_cast<float>(img->width));
    EXPECT_LE(s.region.YMax(), static_cast<float>(img->height));
    // The set is shared by all the loops below, so an id used by both an icon and a badge is
    // caught too.
    EXPECT_TRUE(ids.insert(id).second) << "shared id " << id;
  };
  for (const TileIconData& e : catalogue->allData) {
    for (SpriteId id : {e.tileIcon.outline, e.tileIcon.fill, e.tileIcon.accent, e.tileIcon.fillFlat}) check(id);
  }
  for (int r = 0; r < TileRarityCount; ++r) {
    check(catalogue->RarityToSprite(static_cast<TileRarity>(r)));
    check(catalogue->RarityToOutlineSprite(static_cast<TileRarity>(r)));
  }
  for (SpriteId id : {atlas.TileOutline(), atlas.TileFill(), atlas.TileSide()}) check(id);
  EXPECT_FALSE(atlas.SpriteFor(NoSprite).Valid());
  // The count itself is one past the last id and must give an invalid sprite, as NoSprite does.
  EXPECT_FALSE(atlas.SpriteFor(atlas.SpriteCount()).Valid());
}

// Colour-blind players tell icons apart by silhouette: no two may overlap almost entirely.
TEST_F(IconAtlasTest, IconsDifferInShape) {
  IconAtlas atlas;
  ASSERT_TRUE(atlas.Bake(*catalogue, font));
  // The frame takes the longest side of any flat layer, so no mask is cropped and all masks have
  // equal length, which the pairwise loop relies on.
  int frame = 0;
  for (const TileIconData& e : catalogue->allData) {
    const engine::Rect r = atlas.SpriteFor(e.tileIcon.fillFlat).region;
    frame = std::max({frame, static_cast<int>(r.width), static_cast<int>(r.height)});
  }
  std::vector<std::vector<bool>> masks;
  for (const TileIconData& e : catalogue->allData) {
    const std::vector<bool> own = Mask(atlas, e.tileIcon.fillFlat);
    const size_t area = static_cast<size_t>(std::count(own.begin(), own.end(), true));
    // More than a twenty-fifth of the region, or 4 percent, must be covered. A mask that is not
    // empty also keeps the divisor below above zero.
    EXPECT_GT(area, own.size() / 25) << e.keyName << " is nearly empty";
    masks.push_back(CentredMask(atlas, e.tileIcon.fillFlat, frame));
  }
  for (size_t a = 0; a < masks.size(); ++a) {
    for (size_t b = a + 1; b < masks.size(); ++b) {
      size_t both = 0, either = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) {
        both += masks[a][i] && masks[b][i];
        either += masks[a][i] || masks[b][i];
      }
      // The ratio is shared pixels over pixels covered by either icon: 80 of 100 gives 0.80 and
      // passes, 90 of 100 gives 0.90 and fails.
      EXPECT_LT(static_cast<double>(both) / static_cast<double>(either), 0.85)
          << catalogue->allData[a].keyName << " vs " << catalogue->allData[b].keyName;
    }
  }
}

TEST_F(IconAtlasTest, LayersStackAsRimFillAndHighlight) {
  IconAtlas atlas;
  ASSERT_TRUE(atlas.Bake(*catalogue, font));
  const TileIcon& icon = catalogue->allData[0].tileIcon;
  const auto outline = Mask(atlas, icon.outline), flat = Mask(atlas, icon.fillFlat), fill = Mask(atlas, icon.fill),
             accent = Mask(atlas, icon.accent);
  size_t rimOnly = 0, accentOutside = 0;
  for (size_t i = 0; i < flat.size(); ++i) {
    EXPECT_EQ(fill[i], flat[i]);
    if (flat[i]) {
      EXPECT_TRUE(outline[i]);  // the rim lies under the whole fill
    }
    rimOnly += outline[i] && !flat[i];
    accentOutside += accent[i] && !flat[i];
  }
  EXPECT_GT(rimOnly, 300u);
  EXPECT_EQ(accentOutside, 0u);
}

TEST_F(IconAtlasTest, MissingGlyphGetsAPlaceholderAndOneLine) {
  catalogue->allData[3].glyph = 0xf2fe;  // inside the font's range but not a glyph
  IconAtlas atlas;
  engine::LogCapture log;
  // A single missing glyph does not fail the bake: the icon gets a valid placeholder and the one
  // error line names it.
  ASSERT_TRUE(atlas.Bake(*catalogue, font));
  EXPECT_EQ(atlas.PlaceholderCount(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(catalogue->allData[3].keyName));
  EXPECT_TRUE(atlas.SpriteFor(catalogue->allData[3].tileIcon.fill).Valid());
}

TEST_F(IconAtlasTest, SeveralMissingGlyphsAreADamagedFontNamedInOneError) {
  catalogue->allData[2].glyph = 0xf2fe;
  // A second missing glyph changes the outcome from a placeholder to an exception, since several
  // placeholders would look alike.
  catalogue->allData[3].glyph = 0xf2fd;
  IconAtlas atlas;
  engine::LogCapture log;
  try {
    atlas.Bake(*catalogue, font);
    // Reached only if Bake returns, which would mean the damaged font was accepted.
    ADD_FAILURE() << "baked alike placeholders";
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(e.File(), kIconFont);
    // The message has to give the number of missing glyphs, here the two replaced above.
    EXPECT_NE(std::string(e.what()).find("lacks 2 of"), std::string::npos) << e.what();
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Text();  // the error is the one line
}

}  // namespace
}  // namespace game
