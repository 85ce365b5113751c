#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/ttf/TtfGlyphSource.h"
#include "engine/DrawList.h"
#include "game/palette/MaterialLookup.h"
#include "game/palette/PaletteManager.h"
#include "game/palette/PaletteTextureUpdater.h"
#include "game/shapes/OutlineRoundedRect.h"
#include "game/shapes/OutlineRect.h"
#include "game/shapes/RoundedRectangle.h"
#include "game/text/CustomFont.h"
#include "game/text/CustomFontDisplay.h"
#include "game/text/TextAnimator.h"

namespace game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ShapesTextTest : public ::testing::Test {
 protected:
  void SetUp() override { PaletteManager::Reset(); }
  void TearDown() override { PaletteManager::Reset(); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(1.0 / 60.0);
  }
  engine::Scene scene;
};

TEST_F(ShapesTextTest, RoundedRectangleCornersFollowTheirRadii) {
  struct Case {
    engine::Vec2 size;
    float round;
    bool percentage;
    // Vertex 0 is the fan's centre; the outline follows clockwise with 12 vertices per corner,
    // starting at the left end of the top-left one. So 1 and 12 are the ends of that arc, 13
    // begins the top-right corner and 25 the bottom-right one.
    int vertex;
    engine::Vec2 expected;
  };
  // 4 x 2 in fractions: radius 1 = half the shorter side. 4 x 10 in units: radii 3 + 3 on a side of 4
  // shrink to 2 + 2.
  for (const Case c : {Case{{4, 2}, 1, true, 1, {-2, 0}}, Case{{4, 2}, 1, true, 12, {-1, 1}},
                       Case{{4, 10}, 3, false, 1, {-2, 3}}, Case{{4, 10}, 3, false, 12, {0, 5}},
                       Case{{4, 10}, 3, false, 13, {0, 5}}, Case{{4, 10}, 3, false, 25, {2, -3}},
                       Case{{2, 2}, 0, true, 7, {-1, 1}}}) {
    engine::Scene s;
    auto& r = s.CreateObject("r").AddComponent<RoundedRectangle>();
    r.Size = c.size;
    r.RoundEdges = c.round;
    r.UsePercentage = c.percentage;
    r.RegenerateMesh();
    const engine::Vec3 v = r.Vertices()[static_cast<size_t>(c.vertex)];
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.size.x << "x" << c.size.y << " vertex " << c.vertex;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.size.x << "x" << c.size.y << " vertex " << c.vertex;
    for (const engine::Vec2 uv : r.UVs()) {
      ASSERT_GE(uv.x, -1e-5f);
      ASSERT_LE(uv.x, 1 + 1e-5f);
    }
    // The last of 48 triangles joins the final outline vertex back to the first; without it the
    // fan would have a gap.
    EXPECT_EQ(r.Triangles()[141], 0u);
    EXPECT_EQ(r.Triangles()[142], 48u);
    EXPECT_EQ(r.Triangles()[143], 1u);
  }
}

TEST_F(ShapesTextTest, DegenerateSizesGiveAFiniteMeshAndUpdatesReuseStorage) {
  auto& r = scene.CreateObject("r").AddComponent<RoundedRectangle>();
  r.RegenerateMesh();
  // Taken after the first build. The same addresses at the end prove that later updates refilled
  // these buffers without reallocating.
  const auto* vertices = r.Renderer()->vertices.data();
  const auto* indices = r.Renderer()->indices.data();
  // Zero, negative, NaN and infinite sizes, combined below with NaN and negative corner radii,
  // must still yield finite positions and texture coordinates.
  for (const engine::Vec2 size : {engine::Vec2{0, 0}, engine::Vec2{-1, 2}, engine::Vec2{kNaN, 1}, engine::Vec2{3, kInf}}) {
    for (const bool percentage : {true, false}) {
      r.Size = size;
      r.UsePercentage = percentage;
      r.CustomRounding = {kNaN, -5, 2, 0};
      engine::MeshRenderer& mesh = r.UpdateMesh();
      for (const auto& v : mesh.vertices) {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << size.x << "," << size.y;
        ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
      }
    }
  }
  EXPECT_EQ(r.Renderer()->vertices.data(), vertices);
  EXPECT_EQ(r.Renderer()->indices.data(), indices);
}

TEST_F(ShapesTextTest, OutlineRectSizesColoursAndHitsInsideItsEdge) {
  engine::GameObject& o = scene.CreateObject("rect");
  o.transform().localPosition = {1, 1, 0};
  auto& fill = scene.CreateObject("fill", &o.transform()).AddComponent<engine::SpriteRenderer>();
  auto& outline = scene.CreateObject("outline", &o.transform()).AddComponent<engine::SpriteRenderer>();
  auto& rect = o.AddComponent<OutlineRect>();
  rect.fillSR = &fill;
  rect.outlineSR = &outline;
  rect.outlineThickness = 0.5f;
  rect.fillColor = PaletteColor::Accent;
  rect.outlineColor = PaletteColor::Blue;
  rect.UpdateSizeImmediate({2, 1});
  EXPECT_EQ(rect.Size(), (engine::Vec2{2, 1}));
  // The thickness is added once to each dimension, so 0.5 puts a border of 0.25 on each side of
  // the fill.
  EXPECT_EQ(outline.size, (engine::Vec2{2.5f, 1.5f}));
  Step(1);
  EXPECT_EQ(fill.color, Palette::Default().Accent);
  EXPECT_EQ(outline.color, Palette::Default().Blue);
  struct Case {
    engine::Vec2 world;
    bool inside;
  };
  // With its centre at (1, 1) and the outline included, the rectangle spans x from -0.25 to 2.25
  // and y from 0.25 to 1.75. Points exactly on that edge count as outside.
  for (const Case c : {Case{{1, 1}, true}, Case{{2.2f, 1}, true}, Case{{2.25f, 1}, false}, Case{{1, 0.25f}, false},
                       Case{{-0.25f, 1.5f}, false}, Case{{1, 0.3f}, true}}) {
    EXPECT_EQ(rect.OverlapPoint(c.world), c.inside) << c.world.x << "," << c.world.y;
  }
  // The rectangle registers once, although it colours two sprites, and must leave the list when
  // destroyed, or a later palette change would reach a dead object.
  EXPECT_EQ(PaletteManager::SetterCount(), 1u);
  scene.Destroy(o);
  Step(1);
  EXPECT_EQ(PaletteManager::SetterCount(), 0u);
}

TEST_F(ShapesTextTest, RoundedPanelsDrawInTheirPaletteMaterialsAndFollowThem) {
  MaterialLookup lookup;
  auto& updater = scene.CreateObject("materials").AddComponent<PaletteTextureUpdater>();
  // Ties the accent material to the accent palette colour; the panel's fill draws with this
  // material and so follows it.
  updater.material = lookup.matAccent;
  updater.paletteColor = PaletteColor::Accent;
  engine::GameObject& o = scene.CreateObject("panel");
  auto& fill = scene.CreateObject("fill", &o.transform()).AddComponent<RoundedRectangle>();
  auto& outline = scene.CreateObject("outline", &o.transform()).AddComponent<RoundedRectangle>();
  auto& panel = o.AddComponent<OutlineRoundedRect>();
  panel.fill = &fill;
  panel.outline = &outline;
  panel.lookup = &lookup;
  panel.size = {3, 2};
  panel.outlineThickness = 0.25f;
  panel.roundness = 0.5f;
  panel.sortingLayer = 4;
  panel.fillColor = PaletteColor::Accent;
  panel.outlineColor = PaletteColor::Primary;
  panel.ApplySettings();
  // Here the given size is the outer one and the thickness comes off each side: 3 - 2 * 0.25 =
  // 2.5, and 2 - 0.5 = 1.5. The fill's radius shrinks by the same 0.25, which keeps both curves
  // concentric.
  EXPECT_EQ(fill.Size, (engine::Vec2{2.5f, 1.5f}));
  EXPECT_EQ(fill.RoundEdges, 0.25f);
  EXPECT_EQ(fill.Renderer()->sortingOrder, 4);
  // One below the fill, so that the larger outline shape lies behind it and shows only as a
  // border.
  EXPECT_EQ(outline.Renderer()->sortingOrder, 3);

  {
    engine::Scene other;  // a manager switching palettes recolours the material, hence the mesh
    auto& manager = other.CreateObject("palette").AddComponent<PaletteManager>();
    manager.SetPalette(Palette::Builtin()[1]);
    EXPECT_EQ(lookup.matAccent->GetColor(), Palette::Builtin()[1].Accent);
    engine::DrawList list;
    scene.CollectDraws(list);
    bool found = false;
    for (const engine::DrawItem& item : list.items) {
      if (item.source != fill.Renderer()) continue;
      found = true;
      // The colour is read where it is drawn: the item's first index leads to a vertex in the
      // shared draw list.
      EXPECT_EQ(list.vertices[list.indices[item.firstIndex]].color, Palette::Builtin()[1].Accent);
    }
    // Without this, a list lacking the fill would pass, since the loop would have checked nothing.
    EXPECT_TRUE(found);
  }
  engine::LogCapture log;
  // A colour without a material of its own falls back to the primary material and leaves a log
  // entry.
  EXPECT_EQ(lookup.GetMaterial(PaletteColor::Brown), lookup.matPrimary);
  EXPECT_TRUE(log.Contains("color")) << log.Text();
}

class TextAnimatorTest : public ShapesTextTest {
 protected:
  void SetUp() override {
    ShapesTextTest::SetUp();
    engine::GameObject& o = scene.CreateObject("label");
    label = &o.AddComponent<engine::TextRenderer>();
    animator = &o.AddComponent<TextAnimator>();
    animator->textbox = label;
    // Half a second is 30 frames at the fixture's step, the figure behind the step counts below.
    animator->duration = 0.5f;
  }
  engine::TextRenderer* label = nullptr;
  TextAnimator* animator = nullptr;
};

TEST_F(TextAnimatorTest, AlphaStringsHideThePartNotYetTyped) {
  struct Case {
    bool useAlpha, backToFront, flip;
    const char* text;
    int n;
    const char* expected;
  };
  // With useAlpha the whole text stays in the string and a zero-alpha tag hides the rest, so
  // hidden letters still take up room. Showing from the back needs a second tag to turn alpha on
  // again. Without useAlpha the hidden part is left out: for n = 2, backToFront keeps "bc" and
  // flip alone keeps "ab".
  for (const Case c : {Case{true, false, false, "abc", 1, "a<alpha=#00>bc"},
                       Case{true, true, false, "abc", 1, "<alpha=#00>ab<alpha=#FF>c"},
                       Case{true, false, true, "abc", 1, "<alpha=#00>ab<alpha=#FF>c"},
                       Case{false, true, false, "abc", 2, "bc"}, Case{false, false, true, "abc", 2, "ab"},
                       Case{true, false, false, "h\xC3\xA9llo", 2, "h\xC3\xA9<alpha=#00>llo"},
                       Case{true, false, false, "a^b", 3, "a<sprite=0>b<alpha=#00>"},
                       Case{true, false, false, "abc", 9, "abc<alpha=#00>"}, Case{true, false, false, "abc", -4, "<alpha=#00>abc"},
                       Case{false, false, false, "", 3, ""}}) {
    animator->useAlpha = c.useAlpha;
    animator->backToFront = c.backToFront;
    EXPECT_EQ(animator->GetAlphaString(c.text, c.n, c.flip), c.expected) << c.text << " n=" << c.n;
  }
}

TEST_F(TextAnimatorTest, TypingEndsWithSpritesWhileMarkupAndImmediateTextShowAsWritten) {
  animator->SetText("go ^", false, false);
  EXPECT_TRUE(animator->Animating());
  // 12 frames are 0.2 s of the 0.5 s, so part is still hidden; 30 more take it past the end, where
  // the alpha tag has to be gone.
  Step(12);
  EXPECT_NE(label->text.find("<alpha=#00>"), std::string::npos) << label->text;
  Step(30);
  EXPECT_EQ(label->text, "go <sprite=0>");
  // Text that already holds markup is shown at once, since cutting it letter by letter could split
  // a tag.
  animator->SetText("<b>bold</b>", false, false);
  EXPECT_FALSE(animator->Animating());
  EXPECT_EQ(label->text, "<b>bold</b>");
  // Immediate text skips the caret replacement as well, so the caret stays.
  animator->SetText("x^", true, false);
  EXPECT_EQ(label->text, "x^");

  // A curve that overshoots both ends never cuts past them.
  animator->curve = engine::AnimationCurve({{0, -1, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
  // The curve starts at -1, which would mean -4 of 4 letters and is held to 0. After 15 frames,
  // half the duration, it stands at 2, which would mean 8 letters and is held to 4.
  animator->SetText("abcd", false, false);
  EXPECT_EQ(label->text, "<alpha=#00>abcd");
  Step(15);
  EXPECT_EQ(label->text, "abcd<alpha=#00>");
  animator->EraseText(false, false);
  Step(40);
  EXPECT_EQ(label->text, "");
}

TEST_F(ShapesTextTest, FontDisplaySkipsMissingGlyphsOnceAndCutsAtItsPool) {
  auto font = std::make_shared<CustomFont>();
  font->DefaultSpaceSpacing = 0.5f;
  for (const char32_t c : {U'1', U'2', U'\u00e9'}) {
    CustomGlyph g;
    g.Glyph = c;
    // Each glyph advances by 1 at font size 1, which makes the positions below easy to work out.
    g.GlyphSprite.CustomBackKerning = 1;
    font->Glyphs.push_back(g);
  }
  auto& display = scene.CreateObject("digits").AddComponent<CustomFontDisplay>();
  display.font = font;
  display.maxCharacters = 3;
  display.fontAlignment = Alignment::Left;
  engine::LogCapture log;
  // Both x's are missing from the font but give a single warning. They take no room either, so the
  // 2 stands directly after the 1 at x = 1, and the space uses up no display.
  display.UpdateText("1x2 x");
  EXPECT_EQ(display.ShownCount(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
  EXPECT_EQ(display.GlyphDisplays()[1]->transform().localPosition.x, 1.0f);
  display.UpdateText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // four two-byte characters on three displays
  EXPECT_EQ(display.ShownCount(), 3);
  display.fontAlignment = Alignment::Center;
  display.fontSize = 2;
  display.UpdateText("12");
  // Two glyphs of advance 1 at size 2 are 4 wide, so centred text begins at -2.
  EXPECT_EQ(display.GlyphDisplays()[0]->transform().localPosition.x, -2.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << log.Text();
  // The third display was in use for the longer text and must be switched off, or its old glyph
  // would stay visible.
  EXPECT_FALSE(display.GlyphDisplays()[2]->enabled());
}

TEST_F(ShapesTextTest, ABakedFontLaysOutDigitsFromATrueTypeFace) {
  // Installed before the face is loaded, so that loading and baking go through the TrueType
  // reader.
  engine::Fonts::SetGlyphSource(std::make_unique<engine::TtfGlyphSource>());
  const engine::FontId face = engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  ASSERT_NE(face, 0);
  engine::LogCapture log;
  auto font = std::make_shared<CustomFont>(CustomFont::Bake(face, 48, "0123456789 \xE2\x98\x83"));
  // The space gets no glyph. The last character, a snowman, may be absent from the face: then
  // baking warns and ten digits remain, otherwise there are eleven glyphs.
  EXPECT_EQ(font->Glyphs.size(), 10u + (log.Count(engine::LogLevel::Warning) == 0 ? 1u : 0u));
  const CustomGlyph* one = font->GetGlyph(U'1');
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->GlyphSprite.Sprite.Valid());
  // The advance must be a fraction of the font size; left in pixels at size 48 it would be far
  // above 1.
  EXPECT_GT(one->GlyphSprite.CustomBackKerning, 0.3f);
  EXPECT_LT(one->GlyphSprite.CustomBackKerning, 1.0f);
  // The font registry is shared by the whole process, so the source and face installed here are
  // dropped for the tests that follow.
  engine::Fonts::Reset();
}

}  // namespace
}  // namespace game
