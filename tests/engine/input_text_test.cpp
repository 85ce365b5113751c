#include <gtest/gtest.h>

#include "engine/Device.h"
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
  auto chars = TextRenderer::Parse("Puzzle <sup>#</sup>7", true, base);
  ASSERT_EQ(chars.size(), 9u);
  EXPECT_EQ(chars[7].codepoint, static_cast<uint32_t>('#'));
  EXPECT_GT(chars[7].raise, 0);
  EXPECT_LT(chars[7].scale, 1);
  EXPECT_EQ(chars[8].raise, 0);

  chars = TextRenderer::Parse("<b>a</b><color=#FF0000>b</color>c<alpha=#00>d<sprite=1>", true, base);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_TRUE(chars[0].bold);
  EXPECT_EQ(chars[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[2].color, base);
  EXPECT_EQ(chars[3].color.a, 0);
  EXPECT_EQ(chars[4].sprite, 1);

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
