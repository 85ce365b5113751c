#pragma once
// The lost state: seven unmatched tiles stop play. After a moment the prompt offers a continue
// (watch a rewarded ad; the hand is then freed by pulling matching tiles from the board) when one
// is left and an ad is ready, else only a retry (same shape, new icon placement) until an ad is. The allowance
// per level comes from the test tags: ",cc11," one, ",cc12," two, ",cc19," ninety-nine, none zero.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Overlay.h"
#include "engine/TextRenderer.h"
#include "game/play/LoseScreens.h"
#include "game/save/SavedInt.h"
#include "sdk/helpers/QIVAdHelper.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class BoardBuilder;
class BoardInput;
class Puffer;
class GameButton;

class GameLoseManager : public engine::Component, public LoseScreens {
 public:
  static constexpr const char* CONTINUES_LEFT_KEY = "KM_ContinuesLeft";

  // Acts on calls and its first frame only. Its first frame (the allowance from the test tags)
  // comes before the board builder's, which may build a level and so reset the allowance.
  GameLoseManager() { SetReceivesFrameCalls(false); }
  static constexpr int ExecutionOrderValue = -60;
  int ExecutionOrder() const override { return ExecutionOrderValue; }
  BoardBuilder* boardBuilder = nullptr;
  BoardInput* boardInput = nullptr;
  engine::GameObject* gameOverPromptUI = nullptr;  // the "Out of room" screen
  Puffer* gameOverPromptPuffer = nullptr;
  Puffer* continuableEndUI = nullptr;     // Continue and Retry
  Puffer* nonContinuableEndUI = nullptr;  // Retry only
  Puffer* bottomUIHider = nullptr;        // the cover over the bottom buttons: grown in = hidden
  const QIV::EngineHelpers::SoundGroup* gameOverSound = nullptr;
  float buttonsDelay = 2;  // the button set shows this long after the loss
  // The menu's level-lost screen, for the group that shows the loss there (",ps02,"), and the
  // menu's answers to a continue and a retry; the scene wires them to the menu manager.
  std::function<void()> displayLevelLost;
  std::function<void()> pressGameOverButton;
  std::function<void()> pressGameOverRetry;
  std::function<void()> offerContinue;  // the menu's screen offers the continue it could not before
  // Takes a retry of a board that is not the level's (the puzzle of the day): true when it did,
  // and neither the streaks are cleared nor the level dealt again.
  std::function<bool()> takeRetry;

  // A view of the screen stack: the lost state is on it (its prompt may be hidden meanwhile).
  static bool InGameLost();
  static int ContinuesLeft();
  static bool CustomGameOverUI() { return _customGameOverUI; }
  static bool StreakRetracting() { return _streakRetracting; }
  static std::string ContinueRewardedAdID();
  static void ResetGameLoseStats();
  // Reads the continues left from the store again (a level put back).
  static void ReloadContinues();
  static void Reset();
  // The allowance a test tag grants.
  static int MaxContinuesFor(const std::string& testTag);

  bool ContinueRewardedAdReady() const;
  void SetGameOver() override;
  void PressContinue();
  void PressRetry();
  void HideGameOverButtons() override;
  void UndoGameOverScreen() override;
  // The cover over the bottom bar's buttons: grown in while a level is over.
  void HideBottomButtons();
  void ShowBottomButtons() override;
  void ResetForNewPuzzle() override { ResetGameLoseStats(); }
  bool Continuing() const { return _continuing; }
  bool ContinueUnderWay() const override { return _continuing; }
  void TakeBackLoss() override;

 protected:
  void Start() override;

 private:
  engine::Routine RewardedContinue();
  // Offered as soon as an ad is ready: a loss shown before one was (a start on a saved lost state)
  // must not cost the player the continue they have. Heard from the ad helper, not polled, so a
  // lost screen left standing lets the game sleep.
  void WatchForContinueAd();
  void OnFullScreenAdLoaded();
  void ShowButtons(bool continuable, float delay);
  engine::Overlay* PromptScreen() const;
  // The lost state's entry when the prompt has no screen of its own.
  static inline const char _lostMarker = 0;
  static inline int _maxContinues = 0;
  static inline bool _customGameOverUI = false, _streakRetracting = false;
  static inline std::unique_ptr<SavedInt> _continuesLeft;
  bool _continuing = false;  // a continue is being watched: a second press does nothing
  bool _continueFailed = false;  // this loss's ad failed to show: Retry stays the only offer
  engine::Delegate<const std::string&, const QIV::Helpers::AdExtras&>::Subscription _adLoaded;
  QIV::Helpers::RewardedResult _adResult = QIV::Helpers::RewardedResult::Failed;
};

}  // namespace game
