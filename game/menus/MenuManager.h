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
#include "sdk/saving/RecordJson.h"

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
class GameButton;

struct MenuSaveData {
  bool inMenu = false;
  bool inGameWin = false;
  bool inGameLose = false;
  int32_t menuScreenEnum = 0;

  // Members missing from an older record keep their defaults.
  static constexpr auto Fields() {
    return std::make_tuple(QIV::Saving::Field("inMenu", &MenuSaveData::inMenu),
                           QIV::Saving::Field("inGameWin", &MenuSaveData::inGameWin),
                           QIV::Saving::Field("inGameLose", &MenuSaveData::inGameLose),
                           QIV::Saving::Field("menuScreenEnum", &MenuSaveData::menuScreenEnum));
  }
  bool operator==(const MenuSaveData&) const = default;
};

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
  CounterText* matchTotalText = nullptr;
  Puffer* levelEndPanel = nullptr;  // the panel with the counter and the main button
  Puffer* titlePuffer = nullptr;
  // Played when a level is won in play (not when a won level is restored).
  const QIV::EngineHelpers::SoundGroup* levelCompleteSound = nullptr;

  // A view of the screen stack: some screen counting as a menu is up.
  static bool InMenu();
  static bool InGameWin() { return _inGameWin; }
  static bool InGameLose() { return _inGameLose; }
  static MenuScreen MenuState() { return MenuFlags::State(); }
  // Whether the capsule and collection elements are in use; boards then draw only collected icons.
  static bool UseCollection() { return MenuFlags::UseCollection(); }
  static void SetInMenu(bool inMenu, MenuScreen screen);
  static void Reset();

  void Awake() override { UpdateCollectionView(); }
  // The collection is off for the test group ",gf02," and on for everyone else; the capsule
  // elements (gachaUI) are shown only while it is on (and, with the override, only when asked).
  void UpdateCollectionView();
  void UpdateCollectionView(bool forceOverrideValue);

  // A win in play (delay true) is credited to the capsule progress here, once the screen is up,
  // so the slider, the stars and the main button animate on it; willClaim then also holds when
  // that credit left a capsule waiting.
  void DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) override;
  // The collection screen over the current one, or closed again when it is the one showing.
  void OpenCollection();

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
  // The level-lost screen of the menu: the total, then after a moment Continue (when one is
  // ready) or only Retry.
  void DisplayLevelLost(bool delay);
  void PressGameOverButton();
  void PressGameOverRetry();
  Puffer* wonButtons = nullptr;                          // Next Level
  Puffer* gameLoseContinueAvailablePuffer = nullptr;    // Continue and Retry
  Puffer* gameLoseContinueUnavailablePuffer = nullptr;  // Retry only
  std::function<bool()> continueReady;                  // the lose manager's answer
  GachaEarnManager* gachaEarnManger = nullptr;
  GachaSliderFill* sliderFill = nullptr;
  CollectionDisplay* collectionDisplay = nullptr;
  std::vector<engine::GameObject*> gachaUI;  // the capsule elements of the level-end panel
  GameButton* closeButton = nullptr;         // the panel's main button (Claim Reward / Next Level)
  GameButton* button2x = nullptr;
  Puffer* revealButton2X = nullptr;
  void CloseMenu();
  void SaveMenuState();
  void LoadMenuState();

 private:
  engine::Routine LevelCompleteDelay(int32_t totalMatches);
  engine::Routine LevelLostDelay();
  engine::Routine DoubleMatches();
  engine::Routine DelayedClose();
  void ShowEndButtons(Puffer* shown);
  void ShowLevelEndPanel(bool shown);
  engine::RoutineHandle _next;
  std::optional<MenuSaveData> _saved;  // what this manager last wrote
  bool _watching2x = false;
  static inline bool _inGameWin = false, _inGameLose = false;
  static inline const char _menuMarker = 0;  // owner of a menu entered by name (SetInMenu)
};

}  // namespace game
