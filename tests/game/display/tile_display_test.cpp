/*
 * Checks a tile display from its colours and sorting to its presses, pop animations and sprites.
 * Displays come from the fixture, get an icon and colour id through SetData, and take their
 * colours from the current palette according to whether they are covered. Changes of cover fade
 * over several frames, so tests step past the fade before comparing settled colours. Displays
 * shown outside play follow separate rules: a palette change leaves them as they are until SetData
 * brings them back to the board.
 */
#include <gtest/gtest.h>

#include "engine/SpriteRenderer.h"
#include "game/motion/Puffer.h"
#include "tests/game/display/DisplayFixture.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::Lerp;

// The field order is relied on by the brace lists in Colors and in the tests: tile outline, fill
// and side, then icon outline, fill and accent.
struct Six {
  Color tO, tF, tS, iO, iF, iA;
};

Six Colors(const TileDisplay& d) {
  return {d.tileOutlineSr->color, d.tileFillSr->color, d.tileSideSr->color,
          d.iconOutlineSr->color, d.iconFillSr->color, d.iconAccentSr->color};
}

void ExpectSix(const Six& a, const Six& e) {
  ExpectColor(a.tO, e.tO, "tile outline");
  ExpectColor(a.tF, e.tF, "tile fill");
  ExpectColor(a.tS, e.tS, "tile side");
  ExpectColor(a.iO, e.iO, "icon outline");
  ExpectColor(a.iF, e.iF, "icon fill");
  ExpectColor(a.iA, e.iA, "icon accent");
}

TEST_F(DisplayTest, ColourTableForCoveredAndUncoveredTiles) {
  struct Case {
    float lerp;
    float k;  // the amount actually used
  };
  // The palette's amount is clamped to 0..1 before use, so 1.7 blends fully into the background
  // and -0.3 not at all.
  for (const Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{1.7f, 1.0f}, Case{-0.3f, 0.0f}}) {
    Palette p = DistinctPalette();
    p.DisableLerpAmount = c.lerp;
    manager->SetPalette(p);
    TileDisplay& d = MakeTile();
    d.SetData(catalogue.allData[1], 13);  // colour id 13 wraps to Orange
    const Color icon = p.Orange;
    d.SetExposed(true);
    Step(20);
    ExpectSix(Colors(d), {p.Primary, p.Secondary, p.DarkGray, p.Primary, icon, p.Secondary});

    d.SetExposed(false);
    Step(20);
    // Covered layers share two blended colours: one for both outlines and the tile side, the other
    // for the tile fill and the icon accent. The icon fill blends from its own colour, so at 0 it
    // stays plain Orange and at 1 it vanishes into the background.
    const Color o = Lerp(p.DisabledTileOutline, p.Background, c.k);
    const Color f = Lerp(p.DisabledTileBackground, p.Background, c.k);
    SCOPED_TRACE(c.lerp);
    ExpectSix(Colors(d), {o, f, o, o, Lerp(icon, p.Background, c.k), f});
    ExpectColor(d.GetHiddenColor(), o, "hidden colour");
  }
}

TEST_F(DisplayTest, ChangingCoverFadesButARepeatedCallIsImmediate) {
  TileDisplay& d = MakeTile();
  d.SetData(catalogue.allData[0], 0);
  d.SetExposed(false);
  d.SetExposed(false);  // same value: immediate, no routine
  EXPECT_FALSE(d.ChangingColor());
  // The repeated call has left no fade running, so this is a settled colour and can serve as the
  // start of the blend checked below.
  const Color covered = d.tileOutlineSr->color;

  d.SetExposed(true);
  EXPECT_TRUE(d.ChangingColor());
  ExpectColor(d.tileOutlineSr->color, covered, "unchanged in the calling frame");
  // The fade lasts 0.2 s, or 12 frames. The colour is compared at 6, where the blend is 0.5.
  Step(6, 1.0 / 60.0);  // 0.1 s: half way
  ExpectColor(d.tileOutlineSr->color, Lerp(covered, P().Primary, 0.5f), "half way");
  Step(6, 1.0 / 60.0);
  Step(2, 1.0 / 60.0);  // the frame after t reached 1 sets the targets exactly and ends
  EXPECT_FALSE(d.ChangingColor());
  ExpectColor(d.tileOutlineSr->color, P().Primary, "uncovered");

  d.SetExposed(true);
  EXPECT_FALSE(d.ChangingColor());
}

TEST_F(DisplayTest, SortingOrdersComeFromFourTimesTheOrder) {
  TileDisplay& d = MakeTile();
  auto orders = [&] {
    return std::vector<int32_t>{d.tileOutlineSr->sortingOrder, d.tileFillSr->sortingOrder, d.tileSideSr->sortingOrder,
                                d.iconOutlineSr->sortingOrder, d.iconFillSr->sortingOrder,
                                d.iconAccentSr->sortingOrder};
  };
  d.SetSortingOrder(3);
  // Order 3 gives a base of 12, with the side one below, the icon outline one above and the icon
  // fill and accent two above. A tile thus spans 11 to 14 and the next order starts at 15, so
  // layers of neighbouring orders never interleave.
  EXPECT_EQ(orders(), (std::vector<int32_t>{12, 12, 11, 13, 14, 14}));
  d.SetExposed(true);  // uncovered tiles rise above every covered one
  // An uncovered tile is drawn as if its order were 20, giving a base of 80. The stored order
  // stays 3, which is how covering it again restores 12.
  EXPECT_EQ(orders(), (std::vector<int32_t>{80, 80, 79, 81, 82, 82}));
  d.SetExposed(false);
  EXPECT_EQ(orders(), (std::vector<int32_t>{12, 12, 11, 13, 14, 14}));
  EXPECT_EQ(d.SortingOrder(), 3);

  // The extra pair only moves when the top one is configured.
  engine::SpriteRenderer& mid = d.gameObject().AddComponent<engine::SpriteRenderer>();
  mid.sortingOrder = -7;
  d.extraSRMid = &mid;
  // The middle renderer alone is left untouched. With both set, order 2 gives a base of 8, the
  // middle one 9 and the top one 10.
  d.AdjustSortingOrder(2);
  EXPECT_EQ(mid.sortingOrder, -7);
  engine::SpriteRenderer& top = d.gameObject().AddComponent<engine::SpriteRenderer>();
  d.extraSR = &top;
  d.AdjustSortingOrder(2);
  EXPECT_EQ(mid.sortingOrder, 9);
  EXPECT_EQ(top.sortingOrder, 10);
}

TEST_F(DisplayTest, OnlyUncoveredTilesTakePressesInsideTheCollider) {
  TileDisplay& d = MakeTile();
  d.SetPosition({2, 1, 0}, true, true);
  d.SetExposed(false);
  // The same point is refused while covered and accepted once uncovered, so cover alone decides
  // here. The last point is 0.7 to the right of the centre and misses the collider.
  EXPECT_FALSE(d.Pressed({2.1f, 1.2f}));
  d.SetExposed(true);
  EXPECT_TRUE(d.Pressed({2.1f, 1.2f}));
  EXPECT_FALSE(d.Pressed({2.7f, 1.0f}));
}

TEST_F(DisplayTest, PopInDelaysMakeTheIconsASecondWave) {
  EXPECT_NEAR(TileDisplay::TileDelay({2, 1, 1}, 0), 0.21f, 1e-6f);
  EXPECT_NEAR(TileDisplay::TileDelay({0, 0, 0}, 0.5f), 0.5f, 1e-6f);
  // d + (0.035 * m - 0.1 * d - 0.2)
  EXPECT_NEAR(TileDisplay::IconDelay(0.21f, 18), 0.21f + (0.63f - 0.021f - 0.2f), 1e-5f);

  TileDisplay& d = MakeTile();
  d.DisplayIn({2, 1, 1}, 0, 12);  // icon after 0.21 + 0.199 s
  // Both scales drop to 0 within the call; otherwise the tile would show at full size until its
  // delay had passed.
  EXPECT_EQ(d.puffer->transform().localScale.x, 0.0f);
  EXPECT_EQ(d.iconPuffer->transform().localScale.x, 0.0f);
  Step(15);  // 0.25 s: the tile is growing, the icon not yet
  EXPECT_GT(d.puffer->transform().localScale.x, 0.0f);
  EXPECT_EQ(d.iconPuffer->transform().localScale.x, 0.0f);
  Step(60);
  EXPECT_EQ(d.puffer->transform().localScale.x, 1.0f);
  EXPECT_EQ(d.iconPuffer->transform().localScale.x, 1.0f);
}

TEST_F(DisplayTest, AnimateOutWaitsRealTimeThenShrinksToNothing) {
  TileDisplay& d = MakeTile();
  engine::Component& owner = d;
  const auto h = owner.StartRoutine(d.AnimateOut(0.3f));
  // The 12 frozen frames use up 0.2 s of the 0.3 s wait. Of the 24 that follow, about 6 finish the
  // wait and the rest are left for the shrink.
  scene.time().SetTimeScale(0);  // the wait is in real time; the shrink itself needs game time
  Step(12);
  EXPECT_EQ(d.puffer->transform().localScale.x, 1.0f);
  scene.time().SetTimeScale(1);
  Step(24);
  EXPECT_EQ(d.puffer->transform().localScale.x, 0.0f);
  Step(2);
  EXPECT_FALSE(owner.IsRoutineRunning(h));
}

TEST_F(DisplayTest, SetDataPlacesTheIconAndItsSprites) {
  TileDisplay& d = MakeTile();
  const TileIconData& e = catalogue.allData[2];
  d.SetData(e, 4);
  // The offsets belong to the catalogue entry and move the three icon layers together, so outline,
  // fill and accent stay aligned.
  EXPECT_EQ(d.iconFillSr->transform().localPosition, (engine::Vec3{e.xOffset, e.yOffset, 0}));
  EXPECT_EQ(d.iconOutlineSr->transform().localPosition, d.iconAccentSr->transform().localPosition);
  EXPECT_EQ(d.iconFillSr->sprite.region, atlas.SpriteFor(e.tileIcon.fill).region);
  EXPECT_EQ(d.iconOutlineSr->sprite.region, atlas.SpriteFor(e.tileIcon.outline).region);
  EXPECT_EQ(d.iconAccentSr->sprite.region, atlas.SpriteFor(e.tileIcon.accent).region);
  EXPECT_EQ(d.ColorId(), 4);
}

TEST_F(DisplayTest, FlatPaletteSwapsGameplayFillsOnly) {
  TileDisplay& play = MakeTile();
  play.SetData(catalogue.allData[0], 0);
  TileDisplay& shown = MakeTile();
  shown.SetNonGameplayDisplay(catalogue.allData[1], false);

  Palette flat = DistinctPalette();
  flat.flatShaded = true;
  flat.Primary = {0, 0.5f, 0, 1};
  // The palette change by itself swaps the sprite of a display already on the board; SetData is
  // not called again.
  manager->SetPalette(flat);
  EXPECT_EQ(play.iconFillSr->sprite.region, atlas.SpriteFor(catalogue.allData[0].tileIcon.fillFlat).region);
  EXPECT_EQ(shown.iconFillSr->sprite.region, atlas.SpriteFor(catalogue.allData[1].tileIcon.fill).region);
  ExpectColor(shown.tileOutlineSr->color, DistinctPalette().Primary, "non-gameplay keeps its colours");

  // A display set up after the switch picks the flat fill straight away.
  TileDisplay& later = MakeTile();
  later.SetData(catalogue.allData[2], 2);
  EXPECT_EQ(later.iconFillSr->sprite.region, atlas.SpriteFor(catalogue.allData[2].tileIcon.fillFlat).region);
}

TEST_F(DisplayTest, NonGameplayShowsTheDisplayColourOrAHiddenLook) {
  TileDisplay& d = MakeTile();
  const TileIconData& mint = catalogue.allData[2];  // display colour Mint (8), not the board's Brown
  d.SetNonGameplayDisplay(mint, false);
  EXPECT_TRUE(d.IsNonGameplay());
  EXPECT_TRUE(d.Exposed());
  ExpectSix(Colors(d), {P().Primary, P().Secondary, P().DarkGray, P().Primary, P().Mint, P().Secondary});
  EXPECT_TRUE(d.iconFillSr->enabled());

  d.SetNonGameplayDisplay(mint, true);
  const Color o = Lerp(P().DisabledTileOutline, P().Background, 0.5f);
  const Color f = Lerp(P().DisabledTileBackground, P().Background, 0.5f);
  // The icon layers still receive covered colours although their renderers are switched off, and
  // the icon fill takes the outline blend, so it gives away nothing of the icon's own colour.
  ExpectSix(Colors(d), {o, f, o, o, o, f});
  EXPECT_FALSE(d.iconOutlineSr->enabled());
  EXPECT_FALSE(d.iconFillSr->enabled());
  EXPECT_FALSE(d.iconAccentSr->enabled());

  // Back in play (a pooled display reused on the board), palette changes reach it again.
  d.SetData(mint, 8);
  EXPECT_FALSE(d.IsNonGameplay());
  EXPECT_TRUE(d.iconFillSr->enabled());
  d.SetExposed(true);
  Step(20);
  ExpectColor(d.iconFillSr->color, P().Brown, "board colour of id 8");
}

TEST_F(DisplayTest, DisplaysRegisterAsPaletteSettersAndLeaveWhenDestroyed) {
  // The count is static and may include other setters, so the test compares against this starting
  // value and not against fixed numbers.
  const size_t before = PaletteManager::SetterCount();
  TileDisplay& d = MakeTile();
  EXPECT_EQ(PaletteManager::SetterCount(), before + 1);
  scene.Destroy(d.gameObject());
  // The count is read after a frame has run, not straight after Destroy.
  Step(1);
  EXPECT_EQ(PaletteManager::SetterCount(), before);
}

}  // namespace
}  // namespace game::testing
