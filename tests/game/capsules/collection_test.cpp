// The collection screen: its configuration, the grid that shows every icon, the info card, and
// its place on the screen stack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Assets.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/ScreenStack.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/SpriteRenderer.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/capsules/CollectionSettings.h"
#include "game/capsules/CollectionTileUI.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "tests/game/support/HeadlessGame.h"

namespace {

using game::CollectionDisplay;
using game::CollectionSettings;
using game::CollectionTileUI;

TEST(CollectionConfiguration, AGridWithoutColumnsOrWithBadCellsIsRefusedAtLoad) {
  const struct {
    const char* text;
    const char* pointer;  // nullptr: accepted
  } cases[] = {
      {R"({"displayDimensions":{"x":7,"y":10},"spacePerIcon":{"x":1.2,"y":1.2},"viewPosition":{"x":0,"y":-3}})", nullptr},
      {R"({"displayDimensions":{"x":0,"y":10},"spacePerIcon":{"x":1.2,"y":1.2},"viewPosition":{"x":0,"y":-3}})",
       "/displayDimensions/x"},
      {R"({"displayDimensions":{"x":-3,"y":10},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/displayDimensions/x"},
      {R"({"displayDimensions":{"x":99999999999,"y":1},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/displayDimensions/x"},
      {R"({"displayDimensions":{"x":2.5,"y":1},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/displayDimensions/x"},
      {R"({"displayDimensions":{"x":7,"y":-1},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/displayDimensions/y"},
      {R"({"displayDimensions":{"x":7,"y":0},"spacePerIcon":{"x":0,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/spacePerIcon/x"},
      {R"({"displayDimensions":{"x":7,"y":0},"spacePerIcon":{"x":1,"y":-1},"viewPosition":{"x":0,"y":0}})",
       "/spacePerIcon/y"},
      {R"({"displayDimensions":{"x":7,"y":0},"spacePerIcon":{"x":1,"y":1}})", "/viewPosition"},
      // Finite but absurd: every icon drawn on one point, or the lifted icon far off screen.
      {R"({"displayDimensions":{"x":7,"y":1},"spacePerIcon":{"x":1e-30,"y":1},"viewPosition":{"x":0,"y":0}})",
       "/spacePerIcon/x"},
      {R"({"displayDimensions":{"x":7,"y":1},"spacePerIcon":{"x":1,"y":1e30},"viewPosition":{"x":0,"y":0}})",
       "/spacePerIcon/y"},
      {R"({"displayDimensions":{"x":7,"y":1},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":1e30,"y":0}})",
       "/viewPosition/x"},
      {R"({"displayDimensions":{"x":7,"y":1},"spacePerIcon":{"x":1,"y":1},"viewPosition":{"x":0,"y":-1e30}})",
       "/viewPosition/y"},
  };
  for (const auto& c : cases) {
    const auto json = nlohmann::ordered_json::parse(c.text);
    if (!c.pointer) {
      EXPECT_NO_THROW(CollectionSettings::FromJson(json, "collection.json")) << c.text;
      continue;
    }
    try {
      CollectionSettings::FromJson(json, "collection.json");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(e.Pointer(), c.pointer) << c.text;
    }
  }
  EXPECT_NO_THROW(CollectionSettings::Load()) << "the shipped configuration";
}

TEST(CollectionGrid, RowsRunDownFromTheTopAndColumnsAreCentred) {
  engine::Scene scene;
  auto& display = scene.CreateObject("Collection").AddComponent<CollectionDisplay>();
  display.displayDimensions = {3, 1};
  display.spacePerIcon = {2, 2};
  // With 3 columns, cell 4 is row 1, column 1. Columns sit at x -2, 0 and 2, and row centres start
  // half a cell down, so y is -(1 + 0.5) * 2 = -3. The single configured row does not limit the
  // index.
  const engine::Vec3 p = display.CellPosition(4);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, -3);
  EXPECT_FLOAT_EQ(display.CellPosition(0).x, -2);
}

TEST(CollectionCard, TheLevelLineCountsDuplicates) {
  EXPECT_EQ(CollectionTileUI::LevelText(true, 0), "Lv.1");
  EXPECT_EQ(CollectionTileUI::LevelText(true, 2), "Lv.3");
  EXPECT_EQ(CollectionTileUI::LevelText(false, 0), "?");
  // The level is one more than the largest 32-bit count, so the sum has to be made in a wider
  // type.
  EXPECT_EQ(CollectionTileUI::LevelText(true, INT32_MAX), "Lv.2147483648");
}

class Collection : public game::testing::HeadlessGame {
 protected:
  CollectionDisplay& display() const { return *play->collectionDisplay; }
  void TapButton(const game::GameButton& b) { Tap(b.transform().position().XY()); }
  void Open() {
    TapButton(*play->collectionButton);
    Settle();
  }
  CollectionTileUI& Cell(int i) const { return *display().Tiles()[static_cast<size_t>(i)]; }
  void TapCell(int i) { Tap(Cell(i).transform().position().XY()); }
  int FirstCell(bool owned) const {
    for (int i = 0; i < static_cast<int>(display().Tiles().size()); ++i) {
      if (display().tileLookup->GetAtIndex(i).IsUnlocked() == owned) return i;
    }
    return -1;
  }
  bool CardShown(int i) const {
    const game::Puffer* card = Cell(i).extraUIPuffer;
    return card->gameObject().activeInHierarchy() && card->transform().localScale.x > 0.5f;
  }
  std::string Count() const { return display().countText->text; }
  // Every cell on screen, below the count and above the Close button.
  void ExpectEveryCellBetweenCountAndClose() const {
    const engine::Camera& cam = scene->camera();
    const float top = display().countText->transform().position().y - 0.2f;
    const engine::Rect close =
        play->scene.Find("CollectionCloseButton")->GetComponent<engine::BoxCollider2D>()->WorldBounds();
    const float bottom = close.y + close.height;
    const float scale = display().holder->lossyScale().x;
    const float halfW = display().spacePerIcon.x * scale * 0.45f, halfH = display().spacePerIcon.y * scale * 0.45f;
    ASSERT_EQ(display().Tiles().size(), static_cast<size_t>(display().tileLookup->Count()));
    for (int i = 0; i < static_cast<int>(display().Tiles().size()); ++i) {
      const engine::Vec2 at = Cell(i).transform().position().XY();
      EXPECT_GE(at.x - halfW, cam.position.x - cam.HalfWidth()) << "cell " << i;
      EXPECT_LE(at.x + halfW, cam.position.x + cam.HalfWidth()) << "cell " << i;
      EXPECT_LE(at.y + halfH, top) << "cell " << i << " under the count";
      // The tile's side shows below its face: the whole cell height keeps clear of Close.
      EXPECT_GE(at.y - display().spacePerIcon.y * scale * 0.5f, bottom) << "cell " << i << " above the close button";
    }
  }
  // The pixels of cell i as the screen shows it, its badge corner included.
  engine::Image CellPixels(int i) const {
    engine::DrawList list;
    scene->CollectDraws(list);
    list.Sort();
    engine::Image screen;
    engine::SoftwareRasterizer::Render(list, scene->camera(), scene->screen().width, scene->screen().height, screen);
    const float half = display().spacePerIcon.x * display().holder->localScale.x * 0.5f;
    const engine::Vec2 at = Cell(i).transform().position().XY();
    const engine::Vec2 a = ToScreen({at.x - half, at.y - half}), b = ToScreen({at.x + half, at.y + half});
    // Screen points count up from the bottom; image rows down from the top.
    const int x0 = static_cast<int>(std::min(a.x, b.x));
    const int y0 = screen.height - static_cast<int>(std::max(a.y, b.y));
    engine::Image cell(static_cast<int>(std::abs(b.x - a.x)), static_cast<int>(std::abs(b.y - a.y)));
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cell.width; ++x) cell.Set(x, y, screen.At(x0 + x, y0 + y));
    }
    return cell;
  }
  // How far b is from a, 0 .. 255: each pixel of a against the closest of b's pixels one step
  // around it (the other texel size may move an edge by a pixel; a wrong region changes whole
  // patches), as the mean of the largest channel difference.
  static double Difference(const engine::Image& a, const engine::Image& b) {
    const auto channelGap = [](uint32_t p, uint32_t q) {
      int gap = 0;
      for (int shift = 8; shift < 32; shift += 8) {
        gap = std::max(gap, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
      }
      return gap;
    };
    double sum = 0;
    for (int y = 1; y + 1 < a.height; ++y) {
      for (int x = 1; x + 1 < a.width; ++x) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) best = std::min(best, channelGap(a.At(x, y), b.At(x + dx, y + dy)));
        }
        sum += best;
      }
    }
    return sum / (double(a.width - 2) * double(a.height - 2));
  }
};

TEST_F(Collection, OpensOverPlayAsTheTopScreenAndClosesBackToIt) {
  StartScene();
  Open();
  const engine::ScreenStack::Entry* top = engine::ScreenStack::Shared().Top();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name, "Collection");
  EXPECT_TRUE(game::MenuManager::InMenu());
  EXPECT_EQ(game::MenuManager::MenuState(), game::MenuScreen::Collection);
  const size_t inHand = hand().Hand().size();
  const auto& [pos, tile] = builder().BoardDisplay().front();
  Tap(tile.Display->transform().position().XY());  // the board lies under the screen
  Settle();
  // An unchanged hand shows that the open screen kept the tap from the board tile beneath it.
  EXPECT_EQ(hand().Hand().size(), inHand);

  TapButton(*play->scene.Find("CollectionCloseButton")->GetComponent<game::GameButton>());
  Settle();
  EXPECT_FALSE(display().IsOpen());
  EXPECT_FALSE(game::MenuManager::InMenu());
  EXPECT_EQ(game::MenuManager::MenuState(), game::MenuScreen::None);
  EXPECT_FALSE(display().screen->gameObject().activeSelf()) << "slid out and hidden";
  EXPECT_TRUE(play->collectionButton->CanFire());
}

TEST_F(Collection, EveryIconFitsOnScreenWhateverRowsTheConfigurationNames) {
  const struct {
    int32_t columns, rows;
  } cases[] = {{7, 10}, {7, 2}, {5, 0}, {12, 1}, {1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    TearDown();
    SetUp();
    assets = game::PlayAssets::Load(IconFont());
    assets->collection.displayDimensions = {c.columns, c.rows};
    StartScene();
    Open();
    ExpectEveryCellBetweenCountAndClose();
  }
}

// Phone, tablet, narrow, short and wide screens: the grid keeps to its place on the page, between
// the count and Close (on a phone's taller view it ran over Close).
TEST_F(Collection, TheGridStaysAboveCloseOnEveryScreenShape) {
  const struct {
    int w, h;
    float insetTop, insetBottom;  // the simulated phone's and tablet's notch and home indicator
  } screens[] = {{540, 960, 0, 0},    {390, 844, 47, 34},   {300, 900, 0, 0},
                 {820, 1180, 24, 20}, {1280, 400, 0, 0},    {1920, 1080, 0, 0}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + " x " + std::to_string(sc.h));
    TearDown();
    SetUp();
    scene = std::make_unique<engine::Scene>();
    scene->screen().Set(sc.w, sc.h, 96, sc.insetTop, sc.insetBottom);
    StartScene();
    Open();
    ExpectEveryCellBetweenCountAndClose();
  }
}

TEST_F(Collection, TheCountAndTheLooksFollowUnlocksAtTheNextOpening) {
  StartScene();
  Open();
  const int32_t total = display().tileLookup->Count();
  const int32_t owned = display().tileLookup->CountUnlocked();
  EXPECT_EQ(Count(), std::to_string(owned) + "/" + std::to_string(total));
  const int missing = FirstCell(false);
  ASSERT_GE(missing, 0);
  EXPECT_TRUE(Cell(missing).raritySROptional->gameObject().activeSelf()) << "a missing icon carries its badge";
  EXPECT_FALSE(Cell(FirstCell(true)).raritySROptional->gameObject().activeSelf());
  EXPECT_FALSE(Cell(missing).Display()->iconFillSr->enabled()) << "greyed: no icon";

  // Closed before the unlock, because the count and the looks are expected to catch up when the
  // screen is opened again.
  display().Close();
  Settle();
  display().tileLookup->GetAtIndex(missing).UnlockTile(false);  // won from a capsule meanwhile
  Open();
  EXPECT_EQ(Count(), std::to_string(owned + 1) + "/" + std::to_string(total));
  EXPECT_FALSE(Cell(missing).raritySROptional->gameObject().activeSelf());
  EXPECT_TRUE(Cell(missing).Display()->iconFillSr->enabled());
}

TEST_F(Collection, ACardOpensOnePressAtATimeAndTheNextTouchClosesIt) {
  StartScene();
  const int owned = FirstCell(true);
  // The icon is already owned, so these two unlocks count as duplicates and the card must read 1 +
  // 2 = Lv.3.
  display().tileLookup->GetAtIndex(owned).UnlockTile(false);
  display().tileLookup->GetAtIndex(owned).UnlockTile(false);  // two duplicates
  Open();
  TapCell(owned);
  Settle();
  // ActiveOpen gives the index of the cell whose card is open, or -1 when there is none.
  EXPECT_EQ(display().ActiveOpen(), owned);
  EXPECT_TRUE(CardShown(owned));
  EXPECT_EQ(Cell(owned).iconNameTextbox->text, "<b>" + display().tileLookup->GetAtIndex(owned).keyName + "</b>");
  EXPECT_EQ(Cell(owned).levelTextbox->text, "Lv.3");
  // While a card is open every cell's button is off, the open one's included, so a press cannot
  // open a second card before the first is closed.
  for (int i = 0; i < static_cast<int>(display().Tiles().size()); ++i) {
    EXPECT_FALSE(Cell(i).gameButton->IsActive) << "cell " << i;
  }

  // Another icon: the touch's press closes the card, its release opens the other.
  const int missing = FirstCell(false);
  TapCell(missing);
  Settle();
  EXPECT_EQ(display().ActiveOpen(), missing);
  EXPECT_FALSE(CardShown(owned));
  EXPECT_TRUE(CardShown(missing));
  EXPECT_EQ(Cell(missing).iconNameTextbox->text, "<b>?????" "</b>");
  EXPECT_EQ(Cell(missing).levelTextbox->text, "?");
  EXPECT_EQ(Cell(missing).rarityTextbox->text,
            std::string(game::TileRarityName(display().tileLookup->GetAtIndex(missing).rarity)));

  Tap({0, -7.9f});  // anywhere
  Settle();
  EXPECT_EQ(display().ActiveOpen(), -1);
  EXPECT_FALSE(CardShown(missing));
  EXPECT_TRUE(Cell(missing).gameButton->IsActive);
  // Whatever movement the open card caused, closing must bring the cell back to where the grid put
  // it.
  EXPECT_NEAR(Cell(missing).transform().localPosition.y, Cell(missing).InitPosition().y, 1e-4f) << "back in its cell";
}

// The card starts to grow in the frame after the release, over a veil that covers the view from
// then on and no more than the view: a veil many screens wide took a software renderer seconds a
// frame, and the card looked ignored meanwhile.
TEST_F(Collection, ACardStartsInTheNextFrameOverAVeilTheSizeOfTheView) {
  StartScene(false);
  Open();
  const int owned = FirstCell(true);
  const engine::Vec2 at = Cell(owned).transform().position().XY();
  QueueDown(at);
  Step(1);
  QueueUp(at);
  Step(1);
  Step(1);
  EXPECT_GT(Cell(owned).extraUIPuffer->transform().localScale.x, 0.05f);
  const engine::SpriteRenderer& veil = *Cell(owned).cardVeil;
  ASSERT_TRUE(veil.gameObject().activeInHierarchy());
  const engine::Camera& cam = scene->camera();
  const engine::Vec2 scale = veil.transform().lossyScale();
  const engine::Vec2 centre = veil.transform().position().XY();
  const float w = veil.size.x * scale.x, h = veil.size.y * scale.y;
  EXPECT_LE(centre.x - w / 2, cam.position.x - cam.HalfWidth());
  EXPECT_GE(centre.x + w / 2, cam.position.x + cam.HalfWidth());
  EXPECT_LE(centre.y - h / 2, cam.position.y - cam.orthographicSize);
  EXPECT_GE(centre.y + h / 2, cam.position.y + cam.orthographicSize);
  EXPECT_LE(w, 2 * cam.HalfWidth() + 3) << "the veil covers the view, not screens beyond it";
  EXPECT_LE(h, 2 * cam.orthographicSize + 3);

  Tap({0, -7.9f});
  Settle();
  EXPECT_FALSE(veil.gameObject().activeInHierarchy()) << "gone with the card";
}

// A re-bake lays the atlas out anew: a cell that kept its old regions would draw slivers of other
// tiles. Baked at another resolution, an owned cell, a missing one with its badge and an open card
// look as before, within the blur of the other texel size.
TEST_F(Collection, CellsLookTheSameAfterTheArtIsBakedAgain) {
  assets = game::PlayAssets::Load(IconFont(), 60);  // baked for the 540 x 960 screen
  StartScene();
  Open();
  const int owned = FirstCell(true), missing = FirstCell(false);
  ASSERT_GE(owned, 0);
  ASSERT_GE(missing, 0);
  const engine::Image ownedBefore = CellPixels(owned), missingBefore = CellPixels(missing);
  ASSERT_GT(ownedBefore.width, 20);

  game::IconAtlas& atlas = assets->atlas;
  ASSERT_TRUE(atlas.Bake(*display().tileLookup, IconFont(), game::IconAtlas::ForFace(76)));
  Step(2);
  EXPECT_LT(Difference(ownedBefore, CellPixels(owned)), 6.0) << "owned cell " << owned;
  EXPECT_LT(Difference(missingBefore, CellPixels(missing)), 6.0) << "missing cell " << missing;

  TapCell(missing);
  Settle();
  const engine::Image cardBefore = CellPixels(missing);
  ASSERT_TRUE(atlas.Bake(*display().tileLookup, IconFont(), game::IconAtlas::ForFace(60)));
  Step(2);
  EXPECT_LT(Difference(cardBefore, CellPixels(missing)), 6.0) << "the open card's tile and badge";
}

}  // namespace
