#include "game/scene/PlayScene.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/ImageDraw.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Textures.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookup.h"
#include "game/display/TileArtResolution.h"
#include "game/display/TilePool.h"
#include "game/display/TileTemplate.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/fitting/SafeAreaViewport.h"
#include "game/input/GameButton.h"
#include "game/input/InputManager.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "game/motion/Puffer.h"
#include "game/palette/PaletteManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/save/SaveManager.h"
#include "sdk/enginehelpers/SoundManager.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// World layout on a camera 16 units tall (orthographic size 8), top to bottom.
constexpr float kOrthoSize = PlayScene::ViewHeight / 2;
constexpr float kTitleY = 7.0f;
constexpr float kBoardY = 1.4f;
constexpr float kBoardMaxHeightFraction = 0.62f;
constexpr float kHandY = -5.6f;
constexpr float kHandSlot = 1.12f;
constexpr float kMessageY = 1.4f;

engine::TextRenderer& Label(engine::Scene& scene, const char* name, Vec3 at, const std::string& text, float size,
                            Color color, engine::Transform* parent = nullptr) {
  GameObject& o = scene.CreateObject(name, parent);
  o.transform().localPosition = at;
  auto& t = o.AddComponent<engine::TextRenderer>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.sortingLayer = 10;
  return t;
}

// A white rounded panel that slices cleanly to any size; panels tint it.
engine::Sprite PanelSprite() {
  const int px = 96;
  const engine::TextureId tex = engine::Textures::Create(engine::ImageDraw::RoundedRect(px, px, 28, Color::White()));
  engine::Sprite s{tex, {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, 100};
  s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 32;
  return s;
}

}  // namespace

void PlayScene::ResetStatics() {
  InputManager::ResetForTesting();
  MenuManager::ResetForTesting();
  GameLoseManager::ResetForTesting();
  GachaOpenManager::ResetForTesting();
  BoardBuilder::ResetForTesting();
  BoardInput::ResetForTesting();
  TileLookup::ResetForTests();
  PaletteManager::ResetForTests();
  QIV::EngineHelpers::SoundManager::ResetForTesting();
}

std::unique_ptr<PlayScene> PlayScene::Build(engine::Scene& scene, const PlaySceneOptions& options) {
  auto ps = std::make_unique<PlayScene>(scene);
  ps->_assets = options.assets ? options.assets : PlayAssets::Load(options.iconFont);
  ps->_puzzleBuilder = std::make_unique<PuzzleBuilder>(ps->_assets->templates);

  scene.camera().orthographicSize = kOrthoSize;
  scene.camera().position = {0, 0};

  GameObject& systems = scene.CreateObject("Systems");
  systems.AddComponent<SafeAreaViewport>();
  ps->inputManager = &systems.AddComponent<InputManager>();
  auto& palette = systems.AddComponent<PaletteManager>();
  const Palette& pal = palette.currentPalette;
  scene.camera().backgroundColor = pal.Background;
  auto& sound = systems.AddComponent<QIV::EngineHelpers::SoundManager>();
  sound.buttonSound = QIV::EngineHelpers::SoundGroup::Placeholder("button", 660, 0.07f, 2);
  sound.buttonSound.volume = 0.5f;
  QIV::EngineHelpers::SoundManager::SetSoundsDisabled(!options.sound);
  systems.AddComponent<TileLookup>(ps->_assets->catalogue);

  TileTemplate tileTemplate;
  tileTemplate.atlas = &ps->_assets->atlas;
  if (options.fastAnimations) {
    tileTemplate.moveDuration = 0.02f;
    tileTemplate.puffInDuration = 0.02f;
    tileTemplate.puffOutDuration = 0.02f;
  }
  GameObject& poolObject = scene.CreateObject("Pool");
  poolObject.transform().localPosition = {0, 50, 0};
  ps->pool = &poolObject.AddComponent<TilePool>(tileTemplate);
  if (ps->_assets->face > 0) {  // art baked for a screen follows the screen's size
    auto& art = poolObject.AddComponent<TileArtResolution>();
    art.atlas = &ps->_assets->atlas;
    art.catalogue = ps->_assets->catalogue.get();
    art.pool = ps->pool;
    art.iconFont = options.iconFont;
    art.viewHeight = ViewHeight;
    art.SetBakedFace(ps->_assets->face);
    ps->tileArt = &art;
  }

  // Board: root is fitted to the space; the holder is centred by the builder.
  GameObject& boardRoot = scene.CreateObject("BoardRoot");
  boardRoot.transform().localPosition = {0, kBoardY, 0};
  auto& fitter = boardRoot.AddComponent<AspectRatioBoardFitter>();
  fitter.maxXViewport = 0.96f;
  fitter.maxYViewport = kBoardMaxHeightFraction;
  ps->boardRoot = &boardRoot.transform();
  GameObject& holder = scene.CreateObject("TileHolder", &boardRoot.transform());

  const engine::Sprite panel = PanelSprite();  // one texture for every panel

  // Hand tray: seven slots on a panel.
  GameObject& handRoot = scene.CreateObject("HandRoot");
  handRoot.transform().localPosition = {0, kHandY, 0};
  auto& handFitter = handRoot.AddComponent<AspectRatioBoardFitter>();
  handFitter.SetContentSize(kHandSlot * 7 + 0.5f, 1.6f);
  handFitter.maxXViewport = 0.98f;
  ps->handRoot = &handRoot.transform();
  if (ps->tileArt) {
    ps->tileArt->board = ps->boardRoot;
    ps->tileArt->hand = ps->handRoot;
  }
  GameObject& tray = scene.CreateObject("Tray", &handRoot.transform());
  auto& traySr = tray.AddComponent<engine::SpriteRenderer>(panel);
  traySr.drawMode = engine::SpriteDrawMode::Sliced;
  traySr.size = {kHandSlot * 7 + 0.4f, 1.5f};
  traySr.color = pal.DisabledTileBackground;
  traySr.sortingLayer = -1;
  GameObject& handHolder = scene.CreateObject("HandHolder", &handRoot.transform());
  GameObject& slot0 = scene.CreateObject("HandSlot0", &handRoot.transform());
  slot0.transform().localPosition = {-3 * kHandSlot, 0, 0};

  // Title and messages.
  auto& title = Label(scene, "LevelTitle", {0, kTitleY, 0}, "", 0.8f, pal.Primary);
  auto& titlePuffer = title.gameObject().AddComponent<Puffer>();
  titlePuffer.midDelay = 2.5f;  // the title shows for a while at the start of a level, then leaves
  auto& complete = Label(scene, "LevelComplete", {0, kMessageY, 0}, "", 0.9f, pal.Primary);
  complete.outlineWidth = 0.05f;
  complete.outlineColor = pal.Background;
  complete.sortingOrder = 100;
  auto& completePuffer = complete.gameObject().AddComponent<Puffer>();
  completePuffer.defaultScale = 1;
  complete.gameObject().SetActive(false);

  GameObject& lost = scene.CreateObject("OutOfRoom");
  lost.transform().localPosition = {0, kMessageY, 0};
  GameObject& lostPanel = scene.CreateObject("Panel", &lost.transform());
  auto& lostSr = lostPanel.AddComponent<engine::SpriteRenderer>(panel);
  lostSr.drawMode = engine::SpriteDrawMode::Sliced;
  lostSr.size = {6.4f, 4.2f};
  lostSr.color = pal.UIBackground;
  lostSr.sortingLayer = 9;
  auto& lostText = Label(scene, "Text", {0, 1.0f, 0}, "<b>Out of room!</b>", 0.7f, pal.Primary, &lost.transform());
  (void)lostText;
  GameObject& retry = scene.CreateObject("RetryButton", &lost.transform());
  retry.transform().localPosition = {0, -0.8f, 0};
  retry.AddComponent<engine::BoxCollider2D>(Vec2{3.4f, 1.2f});
  auto& retrySr = retry.AddComponent<engine::SpriteRenderer>(panel);
  retrySr.drawMode = engine::SpriteDrawMode::Sliced;
  retrySr.size = {3.4f, 1.2f};
  retrySr.color = pal.Primary;
  retrySr.sortingLayer = 10;
  Label(scene, "Label", {0, 0, 0}, "<b>Retry</b>", 0.55f, pal.UIBackground, &retry.transform()).sortingOrder = 1;
  auto& retryPuffer = retry.AddComponent<Puffer>();
  retryPuffer.defaultScale = 1;
  retryPuffer.puffScale = 0.92f;
  auto& retryButton = retry.AddComponent<GameButton>();
  retryButton.puffer = &retryPuffer;
  ps->retryButton = &retryButton;
  lost.SetActive(false);

  // Controllers: the builder first, so the hand controller finds it at creation.
  GameObject& board = scene.CreateObject("Board");
  auto& builder = board.AddComponent<BoardBuilder>();
  auto& input = board.AddComponent<BoardInput>();
  auto& menu = scene.CreateObject("Menus").AddComponent<MenuManager>();
  auto& lose = scene.CreateObject("GameLose").AddComponent<GameLoseManager>();
  auto& save = scene.CreateObject("Save").AddComponent<SaveManager>();

  builder.saveManager = &save;
  builder.pool = ps->pool;
  builder.tileMasterHolder = &holder.transform();
  builder.menuManager = &menu;
  builder.gameLoseManager = &lose;
  builder.puzzleBuilder = ps->_puzzleBuilder.get();
  builder.boardFitter = &fitter;
  builder.levelNamePuffer = &titlePuffer;
  builder.levelNameText = &title;

  input.saveManager = &save;
  input.tilePool = ps->pool;
  input.gameLoseManager = &lose;
  input.initialPosition = &slot0.transform();
  input.handHolder = &handHolder.transform();
  input.xOffsetPerTile = kHandSlot;
  input.soundEnabled = options.sound;
  input.selectPieceSound = QIV::EngineHelpers::SoundGroup::Placeholder("select", 520, 0.09f);
  input.createMatchSound = QIV::EngineHelpers::SoundGroup::Placeholder("match", 780, 0.25f);

  menu.boardBuilder = &builder;
  menu.titleText = &complete;
  menu.titlePuffer = &completePuffer;
  if (options.fastAnimations) menu.levelCompleteSeconds = 0.05f;

  lose.boardBuilder = &builder;
  lose.gameOverPromptUI = &lost;
  retryButton.pressButton = [&lose] { lose.PressRetry(); };

  save.boardBuilder = &builder;
  save.boardInput = &input;
  save.menuManager = &menu;

  auto& pauseLabel = Label(scene, "Paused", {0, kMessageY, 0},
                           "<b>Paused</b>\n<size=60%>click to go on, Escape to quit</size>", 0.8f, pal.Primary);
  pauseLabel.outlineWidth = 0.05f;
  pauseLabel.outlineColor = pal.Background;
  pauseLabel.sortingLayer = 20;
  pauseLabel.gameObject().SetActive(false);
  ps->pauseMenu = &scene.CreateObject("Pause").AddComponent<PauseMenu>();
  ps->pauseMenu->label = &pauseLabel;

  ps->boardBuilder = &builder;
  ps->boardInput = &input;
  ps->menuManager = &menu;
  ps->gameLoseManager = &lose;
  ps->saveManager = &save;
  return ps;
}

}  // namespace game
