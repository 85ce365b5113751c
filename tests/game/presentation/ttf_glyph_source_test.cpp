// One open font serves every size: glyphs and metrics asked for in turns at several sizes come
// at the size asked for and match what a fresh source gives at that size alone.
#include <gtest/gtest.h>

#include "engine/ttf/TtfGlyphSource.h"

namespace engine {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Seen {
  GlyphBitmap glyph;
  FontMetrics metrics;
};

Seen Ask(TtfGlyphSource& source, int font, int size, uint32_t c) {
  Seen s;
  EXPECT_TRUE(source.Rasterize(font, size, c, s.glyph));
  EXPECT_TRUE(source.Metrics(font, size, s.metrics));
  return s;
}

TEST(TtfGlyphSource, SizesAskedInTurnsMatchEachSizeAlone) {
  TtfGlyphSource mixed;
  const int font = mixed.Open(kFont);
  ASSERT_NE(font, 0);
  const int sizes[] = {14, 40, 14, 23, 40, 9};
  const uint32_t chars[] = {'A', 'g', '%', 'W', 'g', '1'};
  for (size_t k = 0; k < std::size(sizes); ++k) {
    const Seen got = Ask(mixed, font, sizes[k], chars[k]);
    TtfGlyphSource alone;
    const int f = alone.Open(kFont);
    const Seen want = Ask(alone, f, sizes[k], chars[k]);
    SCOPED_TRACE(testing::Message() << "size " << sizes[k] << " char " << static_cast<char>(chars[k]));
    // At the size asked for, not the one the font was opened or last used at.
    EXPECT_GT(got.metrics.lineSkip, 1.0f * static_cast<float>(sizes[k]));
    EXPECT_LT(got.metrics.lineSkip, 1.4f * static_cast<float>(sizes[k]));
    EXPECT_EQ(got.metrics.ascent, want.metrics.ascent);
    EXPECT_EQ(got.metrics.lineSkip, want.metrics.lineSkip);
    EXPECT_EQ(got.glyph.advance, want.glyph.advance);
    EXPECT_EQ(got.glyph.top, want.glyph.top);
    EXPECT_EQ(got.glyph.image.width, want.glyph.image.width);
    EXPECT_EQ(got.glyph.image.height, want.glyph.image.height);
    EXPECT_EQ(got.glyph.image.pixels, want.glyph.image.pixels);
  }
  EXPECT_TRUE(mixed.HasGlyph(font, 'A'));
}

}  // namespace
}  // namespace engine
