#include "game/scene/GameLayout.h"

#include "game/motion/Shaker.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/fitting/BottomUI.h"
#include "game/fitting/GameUIAspectManager.h"
#include "game/input/GameButton.h"
#include "game/motion/Puffer.h"
#include "game/motion/Shaker.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioAligner.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusher.h"

namespace game {

using engine::GameObject;
using QIV::EngineHelpers::AspectRatioManager;
using QIV::EngineHelpers::AspectRatioSafeAreaAligner;

namespace {

constexpr float kIconSize = 1.1f;

AspectRatioSafeAreaAligner& SafeAligner(GameObject& on, float viewportY, float offsetY) {
  auto& a = on.AddComponent<AspectRatioSafeAreaAligner>();
  a.yOnly = true;
  a.useLocalPosition = false;
  a.alignment.viewportPosition = {0.5f, viewportY};
  a.alignment.worldPositionOffset = {0, offsetY};
  return a;
}

// A round button with an icon-font glyph; inert until the power-ups give it its action.
GameButton& RoundButton(const SceneKit& kit, engine::Transform& parent, const char* name, const char* glyph,
                        engine::FontId iconFont, float size) {
  GameObject& o = kit.scene.CreateObject(name, &parent);
  auto& disc = o.AddComponent<engine::SpriteRenderer>(SceneKit::CircleSprite());
  disc.drawMode = engine::SpriteDrawMode::Sliced;
  disc.size = {size, size};
  disc.color = kit.palette.Primary;
  disc.sortingLayer = 10;
  SceneKit::Paint(disc, PaletteColor::Primary);
  auto& icon = kit.Label("Icon", {0, 0, 0}, glyph, size * 0.5f, kit.palette.Background, &o.transform());
  icon.font = iconFont;
  icon.sortingOrder = 1;
  SceneKit::Paint(icon, PaletteColor::Background);
  o.AddComponent<engine::BoxCollider2D>(engine::Vec2{size, size});
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 0.9f;
  auto& button = o.AddComponent<GameButton>();
  button.onlyInGameplay = true;
  button.puffer = &puffer;
  button.IsActive = false;  // until something would act: a press neither fires nor pretends to
  return button;
}

// The cover a level's end grows over the power-up buttons: a copy of the bar's background drawn
// over them (the bar's fitting sizes both), so the bar shows empty but for the gear beside it.
Puffer& BottomCover(const SceneKit& kit, engine::Transform& bar, BottomUI& bottom) {
  Puffer& cover = kit.GrowingSet(bar, "BottomUIHider", false);
  cover.transform().localPosition = {0, GameLayout::BarHeight / 2, 0};
  engine::SpriteRenderer& sr = kit.Panel(cover.gameObject(), {9, GameLayout::BarHeight}, kit.palette.DisabledTileBackground, 11);
  SceneKit::Paint(sr, PaletteSettingsUIColor::UISecondary);
  bottom.coverSR = &sr;
  return cover;
}

}  // namespace

AspectRatioManager& GameLayout::BuildManager(GameObject& systems) {
  auto& manager = systems.AddComponent<AspectRatioManager>();
  Configure(manager);
  return manager;
}

void GameLayout::Configure(AspectRatioManager& manager) {
  manager.useEngineUnitCameraSize = true;  // the curves give the visible width
  manager.phoneConfig.MaxRatio = PhoneMaxRatio;
  // 9 units across up to 9:16 (there exactly the 16 units high a tablet shows), widening to meet
  // the tablet's 16 units high at the threshold.
  const float nineBySixteen = 9.0f / 16.0f, rise = (16 * PhoneMaxRatio - 9) / (PhoneMaxRatio - nineBySixteen);
  manager.phoneConfig.CameraSize =
      engine::AnimationCurve({{nineBySixteen, 9, 0, rise}, {PhoneMaxRatio, 16 * PhoneMaxRatio, rise, rise}});
  // 16 units high up to a square screen; landscape windows come closer, to 12 units high from an
  // aspect of 1.6 on, so the board does not shrink to a stamp in a wide, short window. Linear
  // pieces of the visible width.
  const float p = PhoneMaxRatio;
  const float s1 = 16, s2 = (1.6f * 12 - 16) / 0.6f, s3 = 12;
  manager.tabletConfig.CameraSize =
      engine::AnimationCurve({{p, 16 * p, s1, s1}, {1.0f, 16, s1, s2}, {1.6f, 1.6f * 12, s2, s3}, {64, 64 * 12, s3, s3}});
}

void GameLayout::CentreOnSafeArea(GameObject& object, float y) { SafeAligner(object, 0.5f, y); }

void GameLayout::CoverScreen(engine::SpriteRenderer& sprite) {
  GameObject& o = sprite.gameObject();
  auto& centre = o.AddComponent<QIV::EngineHelpers::AspectRatioAligner>();
  centre.useLocalPosition = false;
  centre.alignment.viewportPosition = {0.5f, 0.5f};
  auto& flusher = o.AddComponent<QIV::EngineHelpers::AspectRatioScreenFlusher>();
  flusher.sr = &sprite;
  flusher.flushY = true;
  flusher.minXSize = 1;
}

void GameLayout::SpanScreen(engine::SpriteRenderer& sprite) {
  auto& flusher = sprite.gameObject().AddComponent<QIV::EngineHelpers::AspectRatioScreenFlusher>();
  flusher.sr = &sprite;
  flusher.xPadding = 40;  // in the sprite's own units: room for its screen sliding aside
  flusher.ySize = 400;
}

AspectRatioBoardFitter& GameLayout::FitWithin(GameObject& object, engine::Vec2 size) {
  auto& fitter = object.AddComponent<AspectRatioBoardFitter>();
  fitter.SetContentSize(size.x, size.y);
  fitter.maxXViewport = 0.96f;
  fitter.maxYViewport = 0.96f;
  return fitter;
}

namespace {

// What the layout manager is given: the bands' aligners, fitters and edge markers.
struct Pivots {
  AspectRatioSafeAreaAligner* barAligner = nullptr;
  AspectRatioSafeAreaAligner* topAligner = nullptr;
  engine::Transform* barTop = nullptr;
  AspectRatioBoardFitter* handFitter = nullptr;
  engine::Transform* handBottom = nullptr;
  engine::Transform* handTop = nullptr;
  AspectRatioBoardFitter* topFitter = nullptr;
  engine::Transform* topBottom = nullptr;
};

constexpr float BarHeight = GameLayout::BarHeight;
constexpr float TopBarHeight = GameLayout::TopBarHeight;

void BuildBottomBar(const SceneKit& kit, GameLayout::Built& b, Pivots& pv, engine::FontId iconFont) {
  engine::Scene& scene = kit.scene;
  // Bottom bar: its origin is its bottom edge, on the safe area's bottom edge above the banner.
  GameObject& bar = scene.CreateObject("BottomBar");
  bar.transform().localPosition = {0, -7.8f, 0};
  AspectRatioSafeAreaAligner& barAligner = SafeAligner(bar, 0, 0.15f);
  barAligner.registerOnAwake = false;  // the layout places it
  barAligner.addBannerHeight = true;
  auto& bottom = bar.AddComponent<BottomUI>();
  bottom.iconSize = bottom.settingsIconSize = kIconSize;
  bottom.bgSRYHeight = BarHeight;
  GameObject& bg = scene.CreateObject("BarBackground", &bar.transform());
  bg.transform().localPosition = {0, BarHeight / 2, 0};
  SceneKit::Paint(kit.Panel(bg, {9, BarHeight}, kit.palette.DisabledTileBackground, -1),
                  PaletteSettingsUIColor::UISecondary);
  bottom.bgSR = bg.GetComponent<engine::SpriteRenderer>();
  const char* names[3] = {"UndoButton", "ShuffleButton", "HintButton"};
  const char* glyphs[3] = {"\xEF\x83\xA2", "\xEF\x81\xB4", "\xEF\x83\xAB"};  // undo, shuffle, light bulb
  for (int i = 0; i < 3; ++i) {
    GameButton& button = RoundButton(kit, bar.transform(), names[i], glyphs[i], iconFont, kIconSize);
    button.transform().localPosition = {static_cast<float>(i - 1) * 2, BarHeight / 2, 0};
    b.powerups[static_cast<size_t>(i)] = &button;
    bottom.powerupButtons[static_cast<size_t>(i)] = &button.transform();
  }
  b.bottomUIHider = &BottomCover(kit, bar.transform(), bottom);
  GameObject& barTop = scene.CreateObject("BottomBarTop", &bar.transform());
  barTop.transform().localPosition = {0, BarHeight, 0};
  b.bottomBar = &bar.transform();
  b.bottomUI = &bottom;
  pv.barAligner = &barAligner;
  pv.barTop = &barTop.transform();
}

void BuildHand(const SceneKit& kit, GameLayout::Built& b, Pivots& pv) {
  engine::Scene& scene = kit.scene;
  // The hand: seven slots on a tray, its edges marked for the layout.
  GameObject& handRoot = scene.CreateObject("HandRoot");
  handRoot.transform().localPosition = {0, SceneKit::HandY, 0};
  auto& handFitter = handRoot.AddComponent<AspectRatioBoardFitter>();
  handFitter.registerOnAwake = false;
  handFitter.SetContentSize(SceneKit::HandSlot * 7 + 0.5f, 1.6f);
  handFitter.maxXViewport = 0.98f;
  // The tray and its seven places move together when the full-hand warning shakes them.
  GameObject& frame = scene.CreateObject("HandFrame", &handRoot.transform());
  auto& tray = kit.Panel(scene.CreateObject("Tray", &frame.transform()), {SceneKit::HandSlot * 7 + 0.4f, 1.5f},
                         kit.palette.DisabledTileBackground, -1);
  SceneKit::Paint(tray, PaletteSettingsUIColor::UISecondary);
  b.handTray = &tray;
  // Seven wells, one under each place a tile takes, so the hand shows it holds seven.
  for (int i = 0; i < 7; ++i) {
    GameObject& well = scene.CreateObject("HandPlace", &frame.transform());
    well.transform().localPosition = {static_cast<float>(i - 3) * SceneKit::HandSlot, -0.02f, 0};
    auto& mark = kit.Panel(well, {SceneKit::HandSlot - 0.14f, 1.2f}, kit.palette.Background, -1);
    mark.sortingOrder = 1;  // over the tray, under every tile
    SceneKit::Paint(mark, PaletteColor::Background);
  }
  auto& shaker = frame.AddComponent<Shaker>();
  shaker.amplitude = 0.12f;
  shaker.defaultDuration = 0.4f;
  b.handShaker = &shaker;
  b.handHolder = &scene.CreateObject("HandHolder", &handRoot.transform()).transform();
  GameObject& slot0 = scene.CreateObject("HandSlot0", &handRoot.transform());
  slot0.transform().localPosition = {-3 * SceneKit::HandSlot, 0, 0};
  b.handSlot0 = &slot0.transform();
  GameObject& handBottom = scene.CreateObject("HandBottom", &handRoot.transform());
  handBottom.transform().localPosition = {0, -0.85f, 0};
  GameObject& handTop = scene.CreateObject("HandTop", &handRoot.transform());
  handTop.transform().localPosition = {0, 0.85f, 0};
  b.handRoot = &handRoot.transform();
  pv.handFitter = &handFitter;
  pv.handBottom = &handBottom.transform();
  pv.handTop = &handTop.transform();
}

void BuildTopBar(const SceneKit& kit, GameLayout::Built& b, Pivots& pv) {
  engine::Scene& scene = kit.scene;
  // The top bar: its origin is its top edge, on the safe area's top edge.
  GameObject& top = scene.CreateObject("TopBar");
  top.transform().localPosition = {0, 8, 0};
  AspectRatioSafeAreaAligner& topAligner = SafeAligner(top, 1, -0.1f);
  topAligner.registerOnAwake = false;
  auto& topFitter = top.AddComponent<AspectRatioBoardFitter>();
  topFitter.registerOnAwake = false;
  topFitter.SetContentSize(8.6f, TopBarHeight);  // the title, and the collection button at its left
  topFitter.maxXViewport = 0.96f;
  GameObject& topBottom = scene.CreateObject("TopBarBottom", &top.transform());
  topBottom.transform().localPosition = {0, -TopBarHeight, 0};
  b.topBar = &top.transform();
  pv.topAligner = &topAligner;
  pv.topFitter = &topFitter;
  pv.topBottom = &topBottom.transform();
}

void BuildBoardRoot(const SceneKit& kit, GameLayout::Built& b) {
  engine::Scene& scene = kit.scene;
  // The board's root is fitted to the gap; the holder under it is centred by the builder.
  GameObject& boardRoot = scene.CreateObject("BoardRoot");
  boardRoot.transform().localPosition = {0, SceneKit::BoardY, 0};
  auto& boardFitter = boardRoot.AddComponent<AspectRatioBoardFitter>();
  boardFitter.registerOnAwake = false;
  boardFitter.maxXViewport = 0.96f;
  boardFitter.maxYViewport = SceneKit::BoardMaxHeightFraction;
  b.boardRoot = &boardRoot.transform();
  b.boardFitter = &boardFitter;
  b.tileHolder = &scene.CreateObject("TileHolder", &boardRoot.transform()).transform();
}

}  // namespace

GameLayout::Built GameLayout::Build(const SceneKit& kit, AspectRatioManager& manager, engine::FontId iconFont) {
  Built b;
  b.manager = &manager;
  Pivots pv;
  BuildBottomBar(kit, b, pv, iconFont);
  BuildHand(kit, b, pv);
  BuildTopBar(kit, b, pv);
  BuildBoardRoot(kit, b);

  // After the bar's own fitting, so the hand rests on the bar as it is now.
  auto& layout = kit.scene.CreateObject("GameLayout").AddComponent<GameUIAspectManager>();
  layout.bottomUIAligner = pv.barAligner;
  layout.topUIAligner = pv.topAligner;
  layout.bottomUIPivotTOP = pv.barTop;
  layout.handFitter = pv.handFitter;
  layout.handFitterTransform = b.handRoot;
  layout.handPivotBOTTOM = pv.handBottom;
  layout.handPivotTOP = pv.handTop;
  layout.topUIFitter = pv.topFitter;
  layout.topUIPivotBOTTOM = pv.topBottom;
  layout.boardTransform = b.boardRoot;
  layout.boardFitter = b.boardFitter;
  b.layout = &layout;
  return b;
}

void GameLayout::AttachSettingsButton(const Built& built, engine::Transform& button) {
  button.SetParent(built.bottomBar, false);
  button.localPosition = {3.8f, BarHeight / 2, 0};
  if (built.bottomUI) built.bottomUI->settingsButton = &button;
}

}  // namespace game
