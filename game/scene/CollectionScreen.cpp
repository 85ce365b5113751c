#include "game/scene/CollectionScreen.h"

#include "game/text/MinReadableText.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Overlay.h"
#include "engine/Translate.h"
#include "game/art/IconAtlas.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/capsules/CollectionGridFlow.h"
#include "game/capsules/CollectionTileUI.h"
#include "game/catalogue/TileLookup.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileTemplate.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Mover.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "game/scene/GameLayout.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kLayer = CollectionScreen::Layer;
constexpr float kGridTop = 5.5f;      // world y of the grid's top edge
constexpr float kGridHeight = 11.6f;  // world units the grid may take below it
constexpr float kPageWidth = 9.2f;
constexpr float kButtonX = -3.7f;     // the opening button, mirroring the settings gear

// Every renderer of the object and below it moves to the screen's layer.
void Raise(GameObject& o, int layer) {
  if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) sr->sortingLayer = layer;
  if (auto* t = o.GetComponent<engine::TextRenderer>()) t->sortingLayer = layer;
  for (engine::Transform* child : o.transform().children()) Raise(child->gameObject(), layer);
}

engine::SpriteRenderer& Badge(const SceneKit& kit, engine::Transform& parent, const char* name, Vec3 at, int order) {
  GameObject& o = kit.scene.CreateObject(name, &parent);
  o.transform().localPosition = at;
  auto& sr = o.AddComponent<engine::SpriteRenderer>(engine::Sprite{});
  sr.sortingLayer = kLayer;
  sr.sortingOrder = order;
  return sr;
}

engine::TextRenderer& CardText(const SceneKit& kit, engine::Transform& parent, const char* name, Vec3 at, float size) {
  auto& t = kit.Label(name, at, "", size, kit.palette.Primary, &parent);
  t.sortingLayer = kLayer;
  t.sortingOrder = 5;
  return t;
}

// One cell: the tile, the missing-icon badge, and the info card (hidden until pressed).
CollectionTileUI& MakeCell(const SceneKit& kit, const TileTemplate& tileTemplate, const IconAtlas& atlas,
                           engine::SpriteRenderer& veil, engine::Transform& holder, bool fastAnimations) {
  GameObject& o = kit.scene.CreateObject("CollectionCell", &holder);
  auto& cell = o.AddComponent<CollectionTileUI>();
  cell.atlas = &atlas;
  cell.mover = &o.AddComponent<Mover>();
  if (fastAnimations) cell.mover->duration = 0.02f;
  cell.tile = &tileTemplate.Instantiate(kit.scene, &o.transform());
  cell.raritySROptional = &Badge(kit, o.transform(), "MissingBadge", {0.4f, 0.4f, 0}, -15);
  cell.raritySROutline = &Badge(kit, o.transform(), "MissingBadgeOutline", {0.4f, 0.4f, 0}, -14);

  GameObject& card = kit.scene.CreateObject("InfoCard", &o.transform());
  card.transform().localScale = {0, 0, 0};
  cell.extraUIPuffer = &card.AddComponent<Puffer>();
  if (fastAnimations) cell.extraUIPuffer->puffInDuration = cell.extraUIPuffer->puffOutDuration = 0.02f;
  cell.cardVeil = &veil;
  // The card is drawn at the page's size, small on a short window: its body grows as a whole until
  // its small print (rarity, level) is readable, its lines keeping their places.
  constexpr float kSmallPrint = 0.34f;
  GameObject& body = kit.scene.CreateObject("CardBody", &card.transform());
  auto& readable = body.AddComponent<MinReadableText>();
  readable.fontSize = kSmallPrint;
  readable.minPixels = MinReadableText::MinSmallPixels;
  readable.measureFrom = &holder;
  GameObject& outline = kit.scene.CreateObject("CardOutline", &body.transform());
  outline.transform().localPosition = {0, -0.95f, 0};
  cell.outlineSR = &kit.Panel(outline, {4.9f, 3.3f}, kit.palette.Primary, kLayer);
  cell.outlineSR->sortingOrder = -12;
  GameObject& face = kit.scene.CreateObject("CardFace", &outline.transform());
  auto& faceSr = kit.Panel(face, {4.7f, 3.1f}, kit.palette.UIBackground, kLayer);
  faceSr.sortingOrder = -11;
  SceneKit::Paint(faceSr, PaletteSettingsUIColor::UIBackground);
  cell.iconNameTextbox = &CardText(kit, body.transform(), "IconName", {0, -1.05f, 0}, 0.44f);
  cell.rarityInfoFill = &Badge(kit, body.transform(), "RarityBadge", {-1.45f, -1.85f, 0}, 5);
  cell.rarityInfoOutline = &Badge(kit, body.transform(), "RarityBadgeOutline", {-1.45f, -1.85f, 0}, 6);
  cell.rarityTextbox = &CardText(kit, body.transform(), "Rarity", {-1.1f, -1.85f, 0}, kSmallPrint);
  cell.rarityTextbox->align = engine::TextAlign::Left;
  cell.levelTextbox = &CardText(kit, body.transform(), "Level", {1.6f, -1.85f, 0}, kSmallPrint);
  card.SetActive(false);

  o.AddComponent<engine::BoxCollider2D>(Vec2{1.1f, 1.1f});
  auto& button = o.AddComponent<GameButton>();
  button.useAnimation = false;  // the mover owns the cell's scale
  button.pressButton = [&cell] { cell.PressCollectionButton(); };
  cell.gameButton = &button;
  return cell;
}

// The page: its frame fitted to the safe area, the sliding screen with backdrop, title, count,
// the grid's holder and the close button.
struct Page {
  GameObject* root = nullptr;
  engine::Overlay* screen = nullptr;
  Mover* mover = nullptr;
  GameObject* grid = nullptr;
  AspectRatioBoardFitter* fitter = nullptr;
  engine::TextRenderer* count = nullptr;
  GameButton* close = nullptr;
};
Page BuildPage(const SceneKit& kit, CollectionDisplay& display, bool fastAnimations) {
  // The page is laid out 16 units high about its origin; its frame centres and fits it to the
  // safe area, and the page slides within the frame.
  GameObject& frame = kit.scene.CreateObject("CollectionFrame");
  // In the room above the banner: its strip covered the Close button on a short window.
  GameLayout::CentreOnSafeArea(frame, 0);
  frame.GetComponent<QIV::EngineHelpers::AspectRatioSafeAreaAligner>()->bannerShare = 0.5f;
  GameLayout::FitWithin(frame, {kPageWidth, 16.2f}).clearOfBanner = true;
  GameObject& root = kit.scene.CreateObject("CollectionScreen", &frame.transform());
  root.transform().localPosition = {CollectionDisplay::HiddenX, 0, 0};
  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "Collection";
  screen.tags = ScreenTags::Menu;
  auto& mover = root.AddComponent<Mover>();
  if (fastAnimations) mover.duration = 0.02f;

  auto& backdrop = kit.Panel(kit.scene.CreateObject("Backdrop", &root.transform()), {60, 60}, kit.palette.Background,
                             kLayer);
  backdrop.sortingOrder = -40;
  SceneKit::Paint(backdrop, PaletteColor::Background);
  GameLayout::SpanScreen(backdrop);
  auto& title = kit.Label("CollectionTitle", {0, SceneKit::TitleY, 0}, engine::tr("<b>Collection</b>"), 0.7f, kit.palette.Primary,
                          &root.transform());
  SceneKit::Paint(title, PaletteColor::Primary);
  auto& count = kit.Label("CollectionCount", {0, SceneKit::TitleY - 0.85f, 0}, "", 0.42f, kit.palette.Primary,
                          &root.transform());
  SceneKit::Paint(count, PaletteColor::Primary);
  // The count keeps a readable size on a short window, where the page is drawn small.
  count.gameObject().AddComponent<MinReadableText>().text = &count;

  GameObject& grid = kit.scene.CreateObject("CollectionGrid", &root.transform());
  grid.transform().localPosition = {0, kGridTop, 0};
  auto& fitter = grid.AddComponent<AspectRatioBoardFitter>();
  // In the page's units: the page is fitted to the screen, so the grid keeps between the count and
  // the Close button on any shape (as fractions of a phone's taller view it ran over Close).
  fitter.maxParentX = kPageWidth * 0.96f;
  fitter.maxParentY = kGridHeight;

  GameButton& close = kit.Bar(root.transform(), "CollectionCloseButton", -6.9f, engine::tr("<b>Close</b>"), true,
                              [&display] { display.Close(); });
  // Back closes an icon's open card first, as a press anywhere does, then the screen.
  screen.back = [&display, &close] {
    if (display.ActiveOpen() >= 0) {
      display.CloseActiveOpen();
    } else {
      close.CompleteButtonPress();
    }
  };
  Raise(root, kLayer);
  backdrop.sortingOrder = -40;

  return {&root, &screen, &mover, &grid, &fitter, &count, &close};
}

// The controller's grid, made once here while the kit is at hand.
void WireDisplay(const SceneKit& kit, CollectionDisplay& display, const Page& page, const IconAtlas& atlas,
                 std::shared_ptr<TileLookupSettings> catalogue, const CollectionSettings& settings,
                 bool fastAnimations) {
  TileTemplate tileTemplate;
  tileTemplate.atlas = &atlas;
  tileTemplate.sortingLayer = kLayer;
  display.screen = page.screen;
  display.holder = &page.grid->transform();
  display.mover = page.mover;
  display.holderResizer = page.fitter;
  display.displayDimensions = settings.displayDimensions;
  display.spacePerIcon = settings.spacePerIcon;
  display.viewPosition = settings.viewPosition;
  display.tileLookup = std::move(catalogue);
  display.countText = page.count;
  // The cells are made here, while the kit is at hand: the grid is built once, at start.
  // One veil dims the grid behind whichever card is open: on the page, which stands still while a
  // card is open, so it is sized to the view once per opening (a quad many screens wide costs a
  // software renderer seconds a frame), and it covers the screen from the card's first frame.
  GameObject& veilObject = kit.scene.CreateObject("CardVeil", &page.root->transform());
  auto& veil = kit.Panel(veilObject, {1, 1}, kit.palette.Background, kLayer);
  veil.sortingOrder = -13;  // over the grid, under the open card
  veilObject.SetActive(false);
  display.makeCell = [&kit, tileTemplate, &atlas, &veil, fastAnimations](engine::Transform& holder) -> CollectionTileUI& {
    return MakeCell(kit, tileTemplate, atlas, veil, holder, fastAnimations);
  };
  display.CreateBoard();
  display.makeCell = nullptr;
  if (kit.sounds) {
    display.openSound = &kit.sounds->Group("button");
    display.closeSound = &kit.sounds->Group("button");
  }
  page.root->SetActive(false);
}

// The opening button of play, at the top left.
GameButton& BuildOpenButton(const SceneKit& kit, MenuManager& menu, engine::FontId iconFont) {
  GameObject& open = kit.scene.CreateObject("CollectionButton");
  open.transform().localPosition = {kButtonX, SceneKit::TitleY, 0};
  auto& glyph = open.AddComponent<engine::TextRenderer>();
  glyph.text = "\xEF\x80\x8A";  // the icon font's grid
  glyph.font = iconFont;
  glyph.fontSize = 0.7f;
  glyph.sortingLayer = 10;
  SceneKit::Paint(glyph, PaletteColor::Primary);
  open.AddComponent<engine::BoxCollider2D>(Vec2{1.1f, 1.1f});
  auto& openPuffer = open.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("iconButton", openPuffer);
  auto& openButton = open.AddComponent<GameButton>();
  openButton.puffer = &openPuffer;
  openButton.onlyInGameplay = true;
  openButton.pressButton = [&menu] { menu.OpenCollection(); };
  return openButton;
}

}  // namespace

CollectionScreen::Built CollectionScreen::Build(const SceneKit& kit, MenuManager& menu, const IconAtlas& atlas,
                                                std::shared_ptr<TileLookupSettings> catalogue,
                                                const CollectionSettings& settings, engine::FontId iconFont,
                                                bool fastAnimations) {
  Built built;
  // The controller stays active, so the grid is built on the first frame, not on the first opening.
  auto& display = kit.scene.CreateObject("Collection").AddComponent<CollectionDisplay>();
  built.display = &display;
  const Page page = BuildPage(kit, display, fastAnimations);
  // Before the cells, whose card bodies are fitted late from the grid's scale.
  auto& flow = page.root->AddComponent<CollectionGridFlow>();
  flow.display = &display;
  flow.roomHeight = kGridHeight;
  WireDisplay(kit, display, page, atlas, std::move(catalogue), settings, fastAnimations);
  built.closeButton = page.close;
  built.openButton = &BuildOpenButton(kit, menu, iconFont);
  return built;
}

}  // namespace game
