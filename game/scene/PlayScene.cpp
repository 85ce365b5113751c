#include "game/scene/PlayScene.h"

#include "game/powerups/PowerUps.h"
#include "game/scene/PowerUpBar.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookup.h"
#include "game/display/TileArtResolution.h"
#include "game/display/TilePool.h"
#include "game/display/TileLooks.h"
#include "game/display/TileTemplate.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/hooks/QIVUniques.h"
#include "game/input/GameButton.h"
#include "game/input/InputManager.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "game/motion/Puffer.h"
#include "game/motion/MotionPresets.h"
#include "game/palette/Material.h"
#include "game/palette/PaletteManager.h"
#include "engine/Overlay.h"
#include "engine/ScreenStack.h"
#include "game/screens/ScreenTags.h"
#include "game/settings/GradientBackground.h"
#include "game/settings/HowToPlayOffer.h"
#include "game/settings/SettingsManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/scene/DailyPlay.h"
#include "engine/Collider2D.h"
#include "game/play/FocusCursor.h"
#include "engine/ImageDraw.h"
#include "engine/Textures.h"
#include "game/play/HandWarning.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/progression/StreakManager.h"
#include "game/scene/SaveManager.h"
#include "game/scene/CollectionScreen.h"
#include "game/scene/GameLayout.h"
#include "game/scene/LevelCompleteScreen.h"
#include "game/scene/LostPromptScreen.h"
#include "game/scene/PauseScreen.h"
#include "game/scene/SceneKit.h"
#include "game/scene/Celebration.h"
#include "game/scene/SettingsScreen.h"
#include "game/scene/StatisticsScreen.h"
#include "game/settings/SettingsPanel.h"
#include "game/scene/GachaOpenScreen.h"
#include "game/save/SaveNotice.h"
#include "sdk/enginehelpers/SoundManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/popups/PopupManager.h"

namespace game {

using engine::GameObject;

namespace {

// Each call makes a separate material, so changing the colours of one gradient cannot affect
// another.
std::shared_ptr<Material> Gradient(engine::Color top, engine::Color bottom) {
  auto m = std::make_shared<Material>("Gradient");
  m->SetColor("_Top", top);
  m->SetColor("_Bottom", bottom);
  return m;
}

// The top bar can be seen: nothing that blocks play is up but the level-end screens, which show
// it above their panel (the lost prompt, the level-complete screen).
bool TitleInView(const engine::Overlay* levelEnd) {
  for (const engine::ScreenStack::Entry& e : engine::ScreenStack::Shared().Entries()) {
    if (e.blocksPlay && e.owner != levelEnd && !(e.tags & ScreenTags::GameLost)) return false;
  }
  return true;
}

// The rules popup, through the popup system (which the SDK starts after the scene is built).
void ShowRules() {
  if (QIV::Popups::PopupManager* popups = QIV::Popups::PopupManager::Main()) {
    popups->ShowPopup(std::string(HowToPlayOffer::PopupName));
  } else {
    engine::Log::Info("Settings", "how to play: no popup system to show the rules in");
  }
}

// Screen fitting, the pointer, palette, sounds and the icon table.
const Palette& BuildSystems(PlayScene& ps, const PlaySceneOptions& options, const PlayAssets& assets) {
  engine::Scene& scene = ps.scene;
  scene.camera().orthographicSize = SceneKit::OrthoSize;
  scene.camera().position = {0, 0};
  scene.camera().viewport = {0, 0, 1, 1};  // the whole screen: fitting keeps things out of the insets
  GameObject& systems = scene.CreateObject("Systems");
  ps.aspectRatioManager = &GameLayout::BuildManager(systems);
  ps.inputManager = &systems.AddComponent<InputManager>();
  auto& palette = systems.AddComponent<PaletteManager>();
  palette.arManager = [manager = ps.aspectRatioManager] { manager->UpdateAspectRatio(); };
  scene.camera().backgroundColor = palette.currentPalette.Background;
  auto& sound = systems.AddComponent<QIV::EngineHelpers::SoundManager>();
  sound.buttonSound = assets.sounds.Group("button");
  QIV::EngineHelpers::SoundManager::SetSoundEnabled(options.sound);
  auto& settings = systems.AddComponent<SettingsManager>();
  settings.paletteManager = &palette;
  settings.allowSound = options.sound;
  settings.howToPlay = ShowRules;
  ps.settingsManager = &settings;
  systems.AddComponent<TileLookup>(assets.catalogue);

  // The gradient behind the sunset palette (the others show the camera's plain background).
  GameObject& gradient = scene.CreateObject("GradientBackground");
  auto& gradientBg = gradient.AddComponent<GradientBackground>();
  settings.gradientBGObj = &gradient;
  settings.gradientBG = &gradientBg;
  settings.paletteItems[3].useGradientBackground = true;
  settings.paletteItems[3].gradientMaterial = Gradient(engine::Color::FromHex(0xF3B59B), engine::Color::FromHex(0xF8E3D6));
  gradient.SetActive(false);
  return palette.currentPalette;
}

TilePool& BuildPool(engine::Scene& scene, const PlaySceneOptions& options, const IconAtlas& atlas) {
  TileTemplate tileTemplate;
  tileTemplate.atlas = &atlas;
  if (options.fastAnimations) {
    tileTemplate.moveDuration = 0.02f;
    tileTemplate.puffInDuration = 0.02f;
    tileTemplate.puffOutDuration = 0.02f;
  }
  GameObject& poolObject = scene.CreateObject("Pool");
  poolObject.transform().localPosition = {0, 50, 0};
  if (options.drawsPictures) tileTemplate.looks = &poolObject.AddComponent<TileLooks>();
  return poolObject.AddComponent<TilePool>(tileTemplate);
}

// Art baked for the screen follows the screen's size.
void FollowScreenWithArt(PlayScene& ps, const PlaySceneOptions& options, PlayAssets& assets) {
  if (assets.face <= 0) return;
  auto& art = ps.pool->gameObject().AddComponent<TileArtResolution>();
  art.atlas = &assets.atlas;
  art.catalogue = assets.catalogue.get();
  art.iconFont = options.iconFont;
  art.viewHeight = PlayScene::ViewHeight;
  art.SetBakedFace(assets.face);
  art.board = ps.boardRoot;
  art.hand = ps.handRoot;
  ps.tileArt = &art;
}

// The gear and the collection button open their panels over play and over a level's end, and
// close them again; the level-end screen and the settings panel let them through.
void WireMenuButtons(MenuManager& menu, SettingsPanel& settings, GameButton& gear, CollectionDisplay& collection,
                     GameButton& collectionButton) {
  menu.settingsPanel = &settings;
  menu.collectionDisplay = &collection;
  menu.collectionButton = &collectionButton.gameObject();
  for (GameButton* b : {&gear, &collectionButton}) b->onlyInGameplay = false;
  gear.allowedNow = [] { return MenuManager::CanToggleSettings(); };
  gear.pressButton = [&menu] { menu.OpenSettings(); };
  collectionButton.allowedNow = [] { return MenuManager::CanToggleCollection(); };
  collectionButton.pressButton = [&menu] { menu.OpenCollection(); };
  const std::vector<const GameObject*> through = {&gear.gameObject(), &collectionButton.gameObject()};
  settings.passThrough = through;
  if (menu.levelCompleteScreen) menu.levelCompleteScreen->passThrough = through;
  menu.UpdateCollectionView();
}

// The level's title at the top: shown for a while at the start of a level, then gone.
engine::TextRenderer& BuildLevelTitle(const SceneKit& kit, const GameLayout::Built& layout) {
  auto& title = kit.Label("LevelTitle", {0, -GameLayout::TopBarHeight / 2, 0}, "", 0.8f, kit.palette.Primary,
                          layout.topBar);
  SceneKit::Paint(title, PaletteColor::Primary);
  auto& titlePuffer = title.gameObject().AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("levelTitle", titlePuffer);  // shows for a while, then leaves
  return title;
}

// The scene's controllers, made in the order their first calls need.
struct Controllers {
  BoardBuilder& builder;
  BoardInput& input;
  MenuManager& menu;
  GameLoseManager& lose;
  SaveManager& save;
};

void WireControllers(PlayScene& ps, const PlaySceneOptions& options, PlayAssets& assets, const GameLayout::Built& layout,
                     const Controllers& c, engine::TextRenderer& title) {
  BoardBuilder& builder = c.builder;
  BoardInput& input = c.input;
  MenuManager& menu = c.menu;
  GameLoseManager& lose = c.lose;
  SaveManager& save = c.save;
  Puffer& titlePuffer = *title.gameObject().GetComponent<Puffer>();
  builder.saveManager = &save;
  builder.winnableDeals = options.winnableDeals;
  builder.pool = ps.pool;
  builder.tileMasterHolder = layout.tileHolder;
  builder.menuManager = &menu;
  builder.gameLoseManager = &lose;
  builder.boardFitter = layout.boardFitter;
  builder.arManager = ps.aspectRatioManager;
  builder.levelNamePuffer = &titlePuffer;
  builder.levelNameText = &title;
  builder.onGameStarted = [] {
    if (QIVUniques* uniques = QIVUniques::Shared()) uniques->GameStarted();
  };
  // A win that asks for a rating starts the rate-and-review flow.
  menu.onRatingRequested = [] {
    if (QIV::Helpers::QIVRateAndReview* rate = QIV::Helpers::QIVRateAndReview::Shared()) rate->RequestAppRateFromPerson();
  };
  builder.onGameWon = [] {
    if (QIVUniques* uniques = QIVUniques::Shared()) uniques->GameOver();
  };

  input.saveManager = &save;
  input.tilePool = ps.pool;
  input.gameLoseManager = &lose;
  input.initialPosition = layout.handSlot0;
  input.handHolder = layout.handHolder;
  input.xOffsetPerTile = SceneKit::HandSlot;
  input.soundEnabled = options.sound;
  input.selectPieceSound = assets.sounds.Group("select");
  input.createMatchSound = assets.sounds.Group("match");

  menu.boardBuilder = &builder;
  lose.bottomUIHider = layout.bottomUIHider;
  lose.boardBuilder = &builder;
  lose.boardInput = &input;
  save.boardBuilder = &builder;
  save.boardInput = &input;
  save.menuManager = &menu;

}

// A new player is offered the rules once, on the first board, before its title shows; the title
// waits for the rules and for the screens over the top bar.
void WireRulesOffer(engine::Scene& scene, const PlaySceneOptions& options, BoardBuilder& builder,
                    const engine::Overlay& levelEnd) {
  HowToPlayOffer* rules = nullptr;
  if (options.offerRules) {
    rules = &scene.CreateObject("HowToPlayOffer").AddComponent<HowToPlayOffer>();
    rules->boardSeen = [] { return !engine::ScreenStack::Shared().BlocksPlay(); };
    // Not the settings button: an offer is no "cHowToPlayFst". The title follows the rules.
    rules->show = [&builder] {
      ShowRules();
      builder.TryShowTitle();
    };
  }
  builder.titleSeen = [rules, end = &levelEnd] { return (!rules || !rules->Pending()) && TitleInView(end); };
}

// Six unmatched tiles: the tray warns that the next wrong one loses.
void WireHandWarning(const GameLayout::Built& layout, BoardInput& input) {
  auto& warning = layout.handRoot->gameObject().AddComponent<HandWarning>();
  warning.tray = layout.handTray;
  warning.shaker = layout.handShaker;
  warning.unmatched = [&input] {
    int n = 0;
    for (const HandTile& t : input.Hand()) n += t.Matched ? 0 : 1;
    return n;
  };
}

// Below the hand: one line when progress cannot be read or kept.
void BuildSaveNotice(PlayScene& ps, const SceneKit& kit, const GameLayout::Built& layout) {
  engine::Scene& scene = kit.scene;
  auto& noticeLabel = kit.Label("SaveNoticeText", {0, SceneKit::NoticeAboveHand, 0}, "", 0.34f, kit.palette.Primary,
                                layout.handRoot);
  noticeLabel.sortingLayer = 20;
  noticeLabel.gameObject().SetActive(false);
  ps.saveNotice = &scene.CreateObject("SaveNotice").AddComponent<SaveNotice>();
  ps.saveNotice->text = &noticeLabel;

}

// Settings and the collection, with the buttons that open them.
void BuildMenuScreens(PlayScene& ps, const SceneKit& kit, const PlaySceneOptions& options, PlayAssets& assets,
                      const GameLayout::Built& layout, MenuManager& menu) {
  // Settings: the panel, and the gear that opens it (a play-time button only).
  const SettingsScreen::Built settingsScreen =
      SettingsScreen::Build(kit, *ps.settingsManager, options.iconFont, assets.digits);
  ps.settingsPanel = settingsScreen.panel;
  ps.settingsButton = settingsScreen.gear;
  GameLayout::AttachSettingsButton(layout, settingsScreen.gear->transform());
  settingsScreen.panel->resetLevelAllowed = [] { return !MenuManager::InGameWin() && !MenuManager::InGameLose(); };
  settingsScreen.panel->onResetLevel = [&menu] { menu.Button_SettingsResetLevel(); };

  // The collection, over everything else.
  const CollectionScreen::Built collection =
      CollectionScreen::Build(kit, menu, assets.atlas, assets.catalogue, assets.collection,
                              options.iconFont, options.fastAnimations);
  collection.display->arManager = ps.aspectRatioManager;
  ps.collectionDisplay = collection.display;
  ps.collectionButton = collection.openButton;
  // It rides on the top bar, across from the level title, so it fits with the bar.
  engine::Transform& collectionOpen = collection.openButton->transform();
  collectionOpen.SetParent(layout.topBar, false);
  collectionOpen.localPosition = {-3.7f, -GameLayout::TopBarHeight / 2, 0};
  WireMenuButtons(menu, *settingsScreen.panel, *settingsScreen.gear, *collection.display, *collection.openButton);

  // The player's record: the bar chart beside the collection's grid, and a row of the settings.
  const StatisticsScreen::Built statistics = StatisticsScreen::Build(kit, menu);
  menu.statisticsDisplay = statistics.display;
  ps.statisticsDisplay = statistics.display;
  ps.statisticsButton = statistics.openButton;
  engine::Transform& statisticsOpen = statistics.openButton->transform();
  statisticsOpen.SetParent(layout.topBar, false);
  statisticsOpen.localPosition = {-2.6f, -GameLayout::TopBarHeight / 2, 0};
  settingsScreen.panel->onStatistics = [&menu] { menu.OpenStatistics(); };
  // Like the gear and the grid, it reaches through the settings and the level-end screen.
  settingsScreen.panel->passThrough.push_back(&statistics.openButton->gameObject());
  if (menu.levelCompleteScreen) menu.levelCompleteScreen->passThrough.push_back(&statistics.openButton->gameObject());

}

// The puzzle of the day: a calendar leaf (today's day of the month) in the top bar beside the
// record's bar chart, and its hooks into the win, the retry, the reset and the title.
DailyPlay& WireDaily(PlayScene& ps, const SceneKit& kit, const GameLayout::Built& layout, const Controllers& c) {
  auto& daily = c.save.gameObject().AddComponent<DailyPlay>();
  daily.boardBuilder = &c.builder;
  daily.boardInput = &c.input;
  daily.powerUps = ps.powerUps;
  daily.saver = &c.save;
  c.builder.takeWin = [&daily] { return daily.TakeWin(); };
  c.builder.boardTitle = [] { return DailyPlay::Title(); };
  c.lose.takeRetry = [&daily] { return daily.TakeRetry(); };
  c.menu.takeReset = [&daily] { return daily.TakeReset(); };
  c.input.boardNotLevel = [] { return DailyPlay::InPlay(); };

  GameObject& open = kit.scene.CreateObject("DailyButton");
  GameObject& leaf = kit.scene.CreateObject("DailyLeaf", &open.transform());
  SceneKit::Paint(kit.Panel(leaf, {0.72f, 0.72f}, kit.palette.Primary, 10), PaletteColor::Primary);
  auto& day = kit.Label("DailyDay", {0, -0.06f, 0}, "<b>" + std::to_string(DailyDate::LocalToday().day) + "</b>", 0.34f,
                        kit.palette.Background, &open.transform());
  SceneKit::Paint(day, PaletteColor::Background);
  day.sortingLayer = 10;
  day.sortingOrder = 1;
  open.AddComponent<engine::BoxCollider2D>(engine::Vec2{1.0f, 1.0f});
  auto& puffer = open.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("iconButton", puffer);
  auto& button = open.AddComponent<GameButton>();
  button.puffer = &puffer;
  button.allowedNow = [] { return DailyPlay::CanStart(); };
  button.pressButton = [&daily] { daily.StartDaily(); };
  open.transform().SetParent(layout.topBar, false);
  open.transform().localPosition = {-1.5f, -GameLayout::TopBarHeight / 2, 0};
  ps.dailyButton = &button;
  ps.dailyPlay = &daily;
  return daily;
}

// The capsule opening, over everything else while it runs.
void BuildCapsuleOpening(PlayScene& ps, const SceneKit& kit, const PlaySceneOptions& options, PlayAssets& assets,
                         BoardBuilder& builder) {
  ps.gachaOpenManager = &GachaOpenScreen::Build(kit, assets.capsuleArt, assets.atlas,
                                                 *assets.catalogue, builder, options.fastAnimations);
  if (GachaEarnManager* earn = ps.gachaEarnManager) {
    // Called inside the claim's save transaction, so the unlock and both records commit together.
    GachaOpenManager* open = ps.gachaOpenManager;
    earn->openGacha = [open](GachaMachineRarity rarity) { open->UnlockAndOpenGacha(rarity); };
  }
  ps.gachaOpenManager->offerSecondaryGacha = [] { return GachaEarnManager::OfferSecondaryGacha(); };

}

// The keyboard's cursor: a ring in the palette's accent over a ring of its background, so it
// stands out on tiles and panels of every palette; above every screen but the popups.
FocusCursor& BuildFocusCursor(const SceneKit& kit, BoardBuilder& builder, BoardInput& input,
                              const std::array<GameButton*, 3>& bar, GameButton* lostUndo) {
  engine::Scene& scene = kit.scene;
  auto& cursor = scene.CreateObject("FocusCursor").AddComponent<FocusCursor>();
  cursor.board = &builder;
  cursor.hand = &input;
  cursor.undoButtons = {lostUndo, bar[static_cast<size_t>(PowerUp::Undo)]};
  cursor.shuffleButtons = {bar[static_cast<size_t>(PowerUp::Shuffle)]};
  cursor.hintButtons = {bar[static_cast<size_t>(PowerUp::Hint)]};
  const int px = 64;
  auto ring = [&](const char* name, float thickness, engine::Transform* parent) -> engine::SpriteRenderer& {
    const engine::TextureId tex =
        engine::Textures::Create(engine::ImageDraw::RoundedRectRing(px, px, 20, thickness, engine::Color::White()));
    engine::Sprite s{tex, {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, 200};
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 24;
    GameObject& o = scene.CreateObject(name, parent);
    auto& sr = o.AddComponent<engine::SpriteRenderer>(s);
    sr.drawMode = engine::SpriteDrawMode::Sliced;
    sr.sortingLayer = 95;
    return sr;
  };
  engine::SpriteRenderer& accent = ring("FocusFrame", 12, nullptr);
  accent.color = kit.palette.Accent;
  accent.sortingOrder = 1;
  SceneKit::Paint(accent, PaletteColor::Accent);
  engine::SpriteRenderer& outline = ring("FocusOutline", 8, &accent.transform());
  outline.color = kit.palette.Primary;
  SceneKit::Paint(outline, PaletteColor::Primary);
  cursor.frame = &accent;
  cursor.outline = &outline;
  accent.gameObject().SetActive(false);
  return cursor;
}

}  // namespace


std::unique_ptr<PlayScene> PlayScene::Build(engine::Scene& scene, const PlaySceneOptions& options) {
  auto ps = std::make_unique<PlayScene>(scene);
  ps->_assets = options.assets ? options.assets : PlayAssets::Load(options.iconFont);
  ps->_puzzleBuilder = std::make_unique<PuzzleBuilder>(ps->_assets->templates);

  const SceneKit kit(scene, BuildSystems(*ps, options, *ps->_assets), &ps->_assets->sounds);
  ps->pool = &BuildPool(scene, options, ps->_assets->atlas);
  const GameLayout::Built layout = GameLayout::Build(kit, *ps->aspectRatioManager, options.iconFont);
  ps->layout = layout.layout;
  ps->boardRoot = layout.boardRoot;
  ps->handRoot = layout.handRoot;
  ps->powerupButtons = layout.powerups;
  FollowScreenWithArt(*ps, options, *ps->_assets);
  engine::TextRenderer& title = BuildLevelTitle(kit, layout);

  // Controllers: the builder first, so the hand controller finds it at creation.
  GameObject& board = scene.CreateObject("Board");
  auto& builder = board.AddComponent<BoardBuilder>();
  auto& input = board.AddComponent<BoardInput>();
  auto& menu = scene.CreateObject("Menus").AddComponent<MenuManager>();
  auto& lose = scene.CreateObject("GameLose").AddComponent<GameLoseManager>();
  auto& save = scene.CreateObject("Save").AddComponent<SaveManager>();
  save.gameObject().AddComponent<StreakManager>();

  // Screens over the board, bottom to top.
  GameButton* menuLostUndo = nullptr;
  const engine::Overlay& levelEnd =
      LevelCompleteScreen::Build(kit, menu, lose, options.fastAnimations, options.iconFont, &menuLostUndo);
  builder.levelCompleteAnimation = &Celebration::Build(kit, options.fastAnimations);
  ps->gachaEarnManager = menu.gachaEarnManger;
  if (auto* next = scene.Find("NextLevelButton")) ps->nextLevelButton = next->GetComponent<GameButton>();
  const LostPromptScreen::Built lostPrompt = LostPromptScreen::Build(kit, lose, options.fastAnimations);
  ps->retryButton = lostPrompt.retryButton;
  ps->pauseMenu = &PauseScreen::Build(kit);

  const Controllers controllers{builder, input, menu, lose, save};
  WireControllers(*ps, options, *ps->_assets, layout, controllers, title);
  builder.puzzleBuilder = ps->_puzzleBuilder.get();
  WireRulesOffer(scene, options, builder, levelEnd);
  ps->powerUps = &PowerUpBar::Build(kit, layout.powerups, std::array<GameButton*, 2>{lostPrompt.undoButton, menuLostUndo}, builder, input,
                                    layout.handRoot);
  WireHandWarning(layout, input);
  BuildSaveNotice(*ps, kit, layout);
  BuildMenuScreens(*ps, kit, options, *ps->_assets, layout, menu);
  BuildCapsuleOpening(*ps, kit, options, *ps->_assets, builder);
  WireDaily(*ps, kit, layout, controllers);
  ps->focusCursor = &BuildFocusCursor(kit, builder, input, layout.powerups, lostPrompt.undoButton);

  ps->boardBuilder = &builder;
  ps->boardInput = &input;
  ps->menuManager = &menu;
  ps->gameLoseManager = &lose;
  ps->saveManager = &save;
  return ps;
}

}  // namespace game
