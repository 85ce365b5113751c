#pragma once
// The screens over the board. For now: a level-complete line that leads into the next level, and
// the saved menu state, so a restart in the middle of a won level lands in the right place.
#include <cstdint>
#include <string>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "game/play/LevelScreens.h"
#include "engine/Overlay.h"
#include "engine/TextRenderer.h"
#include "game/screens/MenuFlags.h"
#include "game/screens/MenuSaveData.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class BoardBuilder;
class Puffer;
class CounterText;
class GachaEarnManager;
class GachaSliderFill;
class CollectionDisplay;
class StatisticsDisplay;
class GameButton;
class GameLoseManager;
class SettingsPanel;

class MenuManager : public engine::Component, public LevelScreens {
 public:
  // Acts on calls and its first frame only.
  MenuManager() { SetReceivesFrameCalls(false); }
  static constexpr const char* MenuSaveKey = "KM_MenuState";
  static constexpr const char* RATE_WIDGET_KEY = "KC_RateWidget";
  // Told when a win asks for the rating prompt (the review flow answers it).
  std::function<void()> onRatingRequested;
  // The second lifetime win (fifth in the first-boards group) asks, once per install, unless the
  // install came through a source that must not be asked.
  static bool ShouldRequestRating(const std::string& mediaSource, int32_t lifetimeWins, bool seen,
                                  const std::string& testTag);
  // How long a win shows only its title before the level-end panel comes in.
  float levelCompleteSeconds = 2.0f;
  // How long a retracted streak's slider shows before the level-lost screen closes.
  float retractSeconds = 2.5f;

  BoardBuilder* boardBuilder = nullptr;
  engine::Overlay* levelCompleteScreen = nullptr;
  engine::TextRenderer* titleText = nullptr;
  engine::TextRenderer* streakText = nullptr;  // the streak a win extends, under the match count
  // "5 wins in a row, 2 today": the streak of all time, and today's when it is shorter and more than one.
  static std::string StreakLine(int32_t allTime, int32_t today);
  CounterText* matchTotalText = nullptr;
  Puffer* levelEndPanel = nullptr;  // the panel with the counter and the main button
  Puffer* titlePuffer = nullptr;
  // Played when a level is won in play (not when a won level is restored).
  const QIV::EngineHelpers::SoundGroup* levelCompleteSound = nullptr;

  // Views of the menu flow (a pause counts as a menu too).
  static bool InMenu();
  static bool InGameWin() { return MenuFlow::Shared().InGameWin(); }
  static bool InGameLose() { return MenuFlow::Shared().InGameLose(); }
  static MenuScreen MenuState() { return MenuFlags::State(); }
  // Whether the capsule and collection elements are in use; boards then draw only collected icons.
  static bool UseCollection() { return MenuFlags::UseCollection(); }
  // Puts the flow in the state that shows this screen, with a bare marker on the stack that
  // blocks play (tests of the input rules, without the screens).
  static void SetInMenu(bool inMenu, MenuScreen screen);
  // Whether the gear or the collection button would act now: over play or a level-end screen,
  // to open their panel or, when it is the one up, to close it; never under a pause.
  static bool CanToggleSettings();
  static bool CanToggleCollection();
  static bool CanToggleStatistics();
  static void Reset();

  void Awake() override { UpdateCollectionView(); }
  // The test groups are known from the SDK's start, which comes after the scene is built: the
  // collection view is decided again at the first frame, before the board builder's, whose first
  // level's icon table follows it.
  static constexpr int ExecutionOrderValue = -70;
  int ExecutionOrder() const override { return ExecutionOrderValue; }
  // The collection is off for the test group ",gf02," and on for everyone else; the capsule
  // elements (gachaUI) are shown only while it is on (and, with the override, only when asked).
  void UpdateCollectionView();
  void UpdateCollectionView(bool forceOverrideValue);

  // A win in play (delay true) is credited to the capsule progress here, once the screen is up,
  // so the slider, the stars and the main button animate on it; willClaim then also holds when
  // that credit left a capsule waiting.
  void DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) override;
  // Settings or the collection over the base screen (in play, won or lost), in place of the
  // other panel, or closed back to the base when it is the one showing.
  void OpenSettings();
  void OpenCollection();
  // The player's record, from the top bar or the settings, the same way.
  void OpenStatistics();

  // The doubled-matches offer of the level-complete screen: a rewarded ad credits the level's
  // matches to the capsule progress once more. One watch at a time; a closed or failed ad
  // withdraws the offer and credits nothing.
  static std::string DoubleMatchesRewardedAdID();
  bool DoubleMatchesAdReady() const;
  void Display2XButton(bool display);
  void Button_2XMatches();
  void Execute2XReward();
  bool WatchingDoubleMatches() const { return _watching2x; }
  void LoadNewLevel();
  // The settings panel's reset: the board in play is given up (the streak with it) for a new one.
  void Button_SettingsResetLevel();
  // Takes the reset of a board that is not the level's (the puzzle of the day): true when it did,
  // and the level keeps its streaks and its board.
  std::function<bool()> takeReset;
  // The level-lost screen of the menu: the total, then after a moment Continue (when one is
  // ready) or only Retry.
  void DisplayLevelLost(bool delay);
  // The lost screen showing Retry only changes to the continue set (an ad became ready meanwhile).
  void OfferLostContinue();
  void PressGameOverButton();
  void PressGameOverRetry();
  Puffer* wonButtons = nullptr;                          // Next Level
  Puffer* gameLoseContinueAvailablePuffer = nullptr;    // Continue and Retry
  Puffer* gameLoseContinueUnavailablePuffer = nullptr;  // Retry only
  std::function<bool()> continueReady;                  // the lose manager's answer
  GachaEarnManager* gachaEarnManger = nullptr;
  GachaSliderFill* sliderFill = nullptr;
  CollectionDisplay* collectionDisplay = nullptr;
  SettingsPanel* settingsPanel = nullptr;
  StatisticsDisplay* statisticsDisplay = nullptr;
  GameLoseManager* gameLoseManager = nullptr;  // its cover hides the bottom buttons
  engine::GameObject* collectionButton = nullptr;  // shown only while the collection is in use
  std::vector<engine::GameObject*> gachaUI;  // the capsule elements of the level-end panel
  GameButton* closeButton = nullptr;         // the panel's main button (Claim Reward / Next Level)
  GameButton* button2x = nullptr;
  Puffer* revealButton2X = nullptr;
  // Closes settings and the collection: back to the level-end screen when the level is over,
  // otherwise every menu screen leaves.
  void CloseMenu();
  void SaveMenuState();
  void LoadMenuState();

 protected:
  void Start() override { UpdateCollectionView(); }

 private:
  engine::Routine LevelCompleteDelay(int32_t totalMatches);
  engine::Routine LevelLostDelay();
  engine::Routine DoubleMatches();
  engine::Routine DelayedClose();
  void ShowEndButtons(Puffer* shown);
  void ShowLevelEndPanel(bool shown);
  void CloseOverlays();
  void HideBottomButtons();
  engine::RoutineHandle _next;
  std::optional<MenuSaveData> _saved;  // what this manager last wrote
  bool _watching2x = false;
  static inline const char _menuMarker = 0;  // owner of a menu entered by name (SetInMenu)
};

}  // namespace game
