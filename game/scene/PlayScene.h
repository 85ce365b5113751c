#pragma once
// Builds the play scene: screen fitting (see GameLayout), the pointer, sounds, palette, catalogue and icon
// atlas, the tile pool, the board (builder + hand controller) with its fitter, the hand tray, the
// level title, the level-complete line and the out-of-room prompt with its retry button, the
// settings (manager, panel and the gear that opens it, the gradient background), and the save
// manager that restores the game on the first frame. Every element is coloured by a palette setter.
//
// Assets come prepared (PlayAssets) or are loaded and validated here; a bad asset throws
// engine::AssetError naming the entry.
#include <array>
#include <memory>

#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "game/art/IconAtlas.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/scene/PlayAssets.h"

namespace QIV::EngineHelpers {
class AspectRatioManager;
}

namespace game {

class BoardBuilder;
class PowerUps;
class BoardInput;
class TilePool;
class TileArtResolution;
class MenuManager;
class GameLoseManager;
class SaveManager;
class InputManager;
class TileLookupSettings;
class GameButton;
class PauseMenu;
class SaveNotice;
class SettingsManager;
class SettingsPanel;
class GachaOpenManager;
class GachaEarnManager;
class CollectionDisplay;
class StatisticsDisplay;
class DailyPlay;
class GameUIAspectManager;
class FocusCursor;

struct PlaySceneOptions {
  engine::FontId iconFont = 0;
  bool sound = true;
  // Shorter animations for bots: tiles jump instead of gliding, the level-complete line is brief.
  bool fastAnimations = false;
  // Deal only boards the solver proves winnable, whatever the stored setting says.
  bool winnableDeals = false;
  // False when nothing will ever be drawn (a headless run that takes no screenshot): tiles then
  // paint no whole-tile looks for their pop-in, which is most of what such a run would spend.
  bool drawsPictures = true;
  // Loaded ahead (see PlayAssets); empty: Build loads them itself.
  std::shared_ptr<PlayAssets> assets;
  // A new player is offered the rules on the first board; drivers that start as a returning
  // player play at once.
  bool offerRules = true;
};

class PlayScene {
 public:
  // World units the camera shows from the bottom of the safe area to its top.
  static constexpr float ViewHeight = 16;
  static std::unique_ptr<PlayScene> Build(engine::Scene& scene, const PlaySceneOptions& options);

  engine::Scene& scene;
  BoardBuilder* boardBuilder = nullptr;
  BoardInput* boardInput = nullptr;
  TilePool* pool = nullptr;
  TileArtResolution* tileArt = nullptr;  // when the art was baked for a screen
  MenuManager* menuManager = nullptr;
  GameLoseManager* gameLoseManager = nullptr;
  SaveManager* saveManager = nullptr;
  InputManager* inputManager = nullptr;
  GameButton* retryButton = nullptr;
  GameButton* nextLevelButton = nullptr;
  PauseMenu* pauseMenu = nullptr;
  SaveNotice* saveNotice = nullptr;
  SettingsManager* settingsManager = nullptr;
  SettingsPanel* settingsPanel = nullptr;
  GameButton* settingsButton = nullptr;
  GachaOpenManager* gachaOpenManager = nullptr;
  GachaEarnManager* gachaEarnManager = nullptr;
  CollectionDisplay* collectionDisplay = nullptr;
  StatisticsDisplay* statisticsDisplay = nullptr;
  GameButton* statisticsButton = nullptr;  // the bar chart in the top bar
  GameButton* dailyButton = nullptr;       // the calendar leaf beside it
  DailyPlay* dailyPlay = nullptr;
  GameButton* collectionButton = nullptr;  // top left of play, until a bottom bar holds it
  engine::Transform* boardRoot = nullptr;
  engine::Transform* handRoot = nullptr;
  QIV::EngineHelpers::AspectRatioManager* aspectRatioManager = nullptr;
  GameUIAspectManager* layout = nullptr;
  std::array<GameButton*, 3> powerupButtons{};  // the bottom bar's: Undo, Shuffle, Hint
  PowerUps* powerUps = nullptr;
  FocusCursor* focusCursor = nullptr;  // the keyboard's

  explicit PlayScene(engine::Scene& s) : scene(s) {}
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

 private:
  std::shared_ptr<PlayAssets> _assets;
  std::unique_ptr<PuzzleBuilder> _puzzleBuilder;
};

}  // namespace game
