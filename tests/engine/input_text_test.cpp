#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/Device.h"
#include "engine/DrawList.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/Input.h"
#include "engine/TextRenderer.h"

using namespace engine;

TEST(Input, PressHoldReleaseAcrossFrames) {
  Input in;
  in.PushPointerDown({5, 5});
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown() && in.GetPointerHeld() && !in.GetPointerUp());
  in.BeginFrame();
  EXPECT_TRUE(!in.GetPointerDown() && in.GetPointerHeld());  // down is true for one frame only
  in.PushPointerUp({6, 6});
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerUp() && !in.GetPointerHeld());
  EXPECT_EQ(in.PointerPosition(), (Vec2{6, 6}));
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerUp());
}

TEST(Input, ClickWithinOneFrameIsNotLost) {
  Input in;
  // Four events are queued before a single frame begins. Each BeginFrame() takes just one of them
  // here, so the press and its release show on separate frames, and the press at (2, 2) appears on
  // the third.
  in.PushPointerDown({1, 1});
  in.PushPointerUp({1, 1});
  in.PushPointerDown({2, 2});  // a second click in the same poll waits its turn
  in.PushPointerUp({2, 2});
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown());
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerUp());
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.PointerPosition(), (Vec2{2, 2}));
}

TEST(RichText, TagsStyleCharactersAndUnknownOnesStayLiteral) {
  const Color base{1, 1, 1, 1};
  // "Puzzle " fills indices 0 to 6, so the raised '#' is 7 and the plain digit after the closing
  // tag is 8.
  auto chars = TextRenderer::Parse("Puzzle <sup>#</sup>7", true, base);
  ASSERT_EQ(chars.size(), 9u);
  EXPECT_EQ(chars[7].codepoint, static_cast<uint32_t>('#'));
  EXPECT_GT(chars[7].raise, 0);
  EXPECT_LT(chars[7].scale, 1);
  EXPECT_EQ(chars[8].raise, 0);

  // Tags take no slot of their own except the sprite, which stands in the text like a character:
  // a, b, c, d and the sprite make five.
  chars = TextRenderer::Parse("<b>a</b><color=#FF0000>b</color>c<alpha=#00>d<sprite=1>", true, base);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_TRUE(chars[0].bold);
  EXPECT_EQ(chars[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[2].color, base);
  EXPECT_EQ(chars[3].color.a, 0);
  EXPECT_EQ(chars[4].sprite, 1);

  // An unknown tag is kept as text: six characters plus the x. With rich text off, even a known
  // tag is, giving 3 + 1 below.
  chars = TextRenderer::Parse("<nope>x", true, base);
  EXPECT_EQ(chars.size(), 7u);
  chars = TextRenderer::Parse("<b>x", false, base);
  EXPECT_EQ(chars.size(), 4u);
  chars = TextRenderer::Parse("\xE2\x82\xAC\xFF", true, base);  // a euro sign, then a stray byte
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].codepoint, 0x20ACu);
  EXPECT_EQ(chars[1].codepoint, 0xFFFDu);
}

TEST(Device, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* url;
    bool safe;
  };
  const Case cases[] = {{"https://example.org/terms", true}, {"HTTP://example.org", true},
                        {"mailto:help@example.org", true},   {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},      {"https://a.org/x y", false},
                        {"https://a.org/\n--x", false},      {"https://", false},
                        {"", false},                         {"; rm -rf /", false}};
  for (const auto& c : cases) EXPECT_EQ(Device::IsSafeUrl(c.url), c.safe) << c.url;
}

namespace {

// Records every size it is asked to rasterise; glyphs are solid boxes of that size.
class CountingGlyphs : public GlyphSource {
 public:
  std::set<int> sizes;
  int Open(const std::string&) override { return 1; }
  bool Metrics(int, int px, FontMetrics& m) override {
    m = {static_cast<float>(px) * 0.8f, static_cast<float>(px) * 0.2f, static_cast<float>(px) * 1.2f};
    return true;
  }
  bool Rasterize(int, int px, uint32_t, GlyphBitmap& out) override {
    sizes.insert(px);
    out.image = Image(px / 2 + 1, px, 0xFFFFFFFFu);
    out.advance = static_cast<float>(px) / 2;
    out.top = static_cast<float>(px);
    return true;
  }
  bool HasGlyph(int, uint32_t) override { return true; }
};

}  // namespace

TEST(Text, GlyphsAreNeverRasterisedSmallerThanDrawnAndOnFewSizes) {
  const struct {
    float pixels;
    int raster;
  } cases[] = {{1, 8}, {8, 8}, {8.4f, 8}, {9, 10}, {33, 40}, {128, 128}, {129, 161}, {255, 256}, {4000, 256}};
  for (const auto& c : cases) EXPECT_EQ(TextRenderer::RasterSize(c.pixels), c.raster) << c.pixels;
}

TEST(Text, AnimatedScaleRasterisesAFewSizesOnly) {
  auto glyphs = std::make_unique<CountingGlyphs>();
  // Taken before the move below empties the unique_ptr; the checks read through it before
  // Fonts::Reset().
  CountingGlyphs* seen = glyphs.get();
  Fonts::SetGlyphSource(std::move(glyphs));
  Fonts::SetDefaults(Fonts::Load("any.ttf"), 0);
  {
    // The inner scope ends the scene and its label before the shared fonts and textures are reset.
    Scene scene;
    scene.screen().width = 1000;
    scene.screen().height = 1000;
    scene.camera().orthographicSize = 5;  // 100 pixels per unit
    GameObject& title = scene.CreateObject("title");
    auto& label = title.AddComponent<TextRenderer>();
    label.text = "Level 12";
    label.fontSize = 2;  // 200 pixels at full scale
    DrawList list;
    for (int frame = 0; frame <= 300; ++frame) {  // grows in from nothing, as a title does
      const float k = static_cast<float>(frame) / 300.0f;
      title.transform().localScale = {k, k, 1};
      scene.Frame(1.0 / 60);
      list.Clear();
      scene.CollectDraws(list);
    }
  }
  // From 8 to 256 is five doublings of three rungs each, plus the first: 16 sizes for 301
  // different scales.
  EXPECT_LE(seen->sizes.size(), 16u);
  EXPECT_TRUE(seen->sizes.count(203));  // full size is drawn from the rung above, never upscaled
  Fonts::Reset();
  Textures::Reset();
}
