#include "game/lose/GameLoseManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/PlayerRecord.h"
#include "game/progression/StreakManager.h"
#include "game/screens/MenuFlow.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Helpers::RewardedResult;

bool GameLoseManager::InGameLost() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::GameLost); }

int GameLoseManager::MaxContinuesFor(const std::string& tag) {
  if (tag.find(",cc11,") != std::string::npos) return 1;
  if (tag.find(",cc12,") != std::string::npos) return 2;
  if (tag.find(",cc19,") != std::string::npos) return 99;
  return 0;
}

int GameLoseManager::ContinuesLeft() { return _continuesLeft ? _continuesLeft->Value() : _maxContinues; }

void GameLoseManager::ResetGameLoseStats() {
  if (_continuesLeft) _continuesLeft->SetValue(_maxContinues);
}

void GameLoseManager::ReloadContinues() {
  if (_continuesLeft) _continuesLeft->Reload();
}

void GameLoseManager::Reset() {
  _maxContinues = 0;
  _customGameOverUI = _streakRetracting = false;
  _continuesLeft.reset();
}

std::string GameLoseManager::ContinueRewardedAdID() {
  const QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return QIV::Helpers::Specials::Get(ads && ads->mediator == "APPLOVIN" ? "APPLOVIN_REWARDED_CNTU" : "ADMOB_REWARDED_CNTU");
}

void GameLoseManager::Start() {
  const std::string tag = QIV::Helpers::QIVAnalytics::Shared().TestTag();
  _maxContinues = MaxContinuesFor(tag);
  _continuesLeft = std::make_unique<SavedInt>(CONTINUES_LEFT_KEY, _maxContinues);
  _customGameOverUI = _streakRetracting = tag.find(",ps02,") != std::string::npos;
}

engine::Overlay* GameLoseManager::PromptScreen() const {
  return gameOverPromptUI ? gameOverPromptUI->GetComponent<engine::Overlay>() : nullptr;
}

bool GameLoseManager::ContinueRewardedAdReady() const {
  // A hand-edited count below zero or far too large offers a continue only while it is above 0.
  QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return ContinuesLeft() > 0 && ads && ads->IsRewardedReady(ContinueRewardedAdID());
}

void GameLoseManager::ShowButtons(bool continuable, float delay) {
  Puffer* show = continuable ? continuableEndUI : nonContinuableEndUI;
  Puffer* hide = continuable ? nonContinuableEndUI : continuableEndUI;
  if (hide) hide->PuffOut(0);
  if (show) show->PuffIn(delay);
}

void GameLoseManager::SetGameOver() {
  if (engine::Overlay* screen = PromptScreen()) {
    screen->Show();
  } else {
    engine::ScreenStack::Shared().Push({&_lostMarker, "GameLost", ScreenTags::GameLost, true, gameOverPromptUI, {}});
    if (gameOverPromptUI) gameOverPromptUI->SetActive(true);
  }
  if (gameOverSound) gameOverSound->PlayRandom();
  HideBottomButtons();
  if (_customGameOverUI && displayLevelLost) {
    // The lost state stays on the stack (play stays blocked); the menu's screen shows it.
    if (engine::Overlay* screen = PromptScreen()) screen->SetVisible(false);
    displayLevelLost();
    WatchForContinueAd();
    return;
  }
  if (gameOverPromptPuffer) gameOverPromptPuffer->PuffIn(0);
  ShowButtons(ContinueRewardedAdReady(), buttonsDelay);
  WatchForContinueAd();
}

void GameLoseManager::WatchForContinueAd() {
  _continueFailed = false;
  QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  if (!ads || ContinueRewardedAdReady() || ContinuesLeft() <= 0) return;
  _adLoaded = ads->delFullLoaded.Subscribe([this](const std::string&, const QIV::Helpers::AdExtras&) {
    OnFullScreenAdLoaded();
  });
}

void GameLoseManager::OnFullScreenAdLoaded() {
  if (!InGameLost() || _continuing || _continueFailed || !ContinueRewardedAdReady()) return;
  if (_customGameOverUI) {
    if (offerContinue) offerContinue();
  } else {
    ShowButtons(true, 0);
  }
}

void GameLoseManager::PressContinue() {
  if (_continuing || !InGameLost()) return;
  _continuing = true;
  if (QIV::Saving::QIVSave::LoadBool("isDevModeEnabled", false) && boardInput && boardInput->soundEnabled) {
    // The developer shortcut: no ad, and the continue is not spent.
    if (_continuesLeft && _continuesLeft->Value() < INT32_MAX) _continuesLeft->SetValue(_continuesLeft->Value() + 1);
    boardInput->FreeUpHandCheat();
    // The lost state of the menu closes too, as after a watched continue.
    if (pressGameOverButton) pressGameOverButton();
    _continuing = false;
    return;
  }
  HideGameOverButtons();
  StartRoutine(RewardedContinue());
}

engine::Routine GameLoseManager::RewardedContinue() {
  co_await QIV::Helpers::QIVAdHelper::WatchRewarded(ContinueRewardedAdID(), _adResult);
  switch (_adResult) {
    case RewardedResult::Rewarded:
      if (pressGameOverButton) pressGameOverButton();
      co_await engine::WaitSeconds{0.5f};
      if (_continuesLeft && _continuesLeft->Value() > 0) _continuesLeft->SetValue(_continuesLeft->Value() - 1);
      if (boardInput) boardInput->FreeUpHandCheat();
      break;
    case RewardedResult::Closed:
      PressRetry();
      if (pressGameOverRetry) pressGameOverRetry();
      break;
    case RewardedResult::Failed:
      // The ad never played: the player stays on the lost screen with what needs no ad, and keeps
      // the level, the continues and the streaks.
      engine::Log::Warning("GameLoseManager", "the rewarded continue could not be shown");
      _continueFailed = true;
      ShowButtons(false, 0);
      if (_customGameOverUI && displayLevelLost) displayLevelLost();
      break;
  }
  _continuing = false;
}

void GameLoseManager::PressRetry() {
  if (!InGameLost()) return;  // a second press, or one while the prompt leaves
  QIV::Saving::QIVSave::Transaction commit;  // the cleared streaks and the new deal land together
  UndoGameOverScreen();
  if (takeRetry && takeRetry()) return;
  if (boardBuilder) boardBuilder->CreateNewPuzzle(0.2f);
  ResetGameLoseStats();
  StreakManager::LoseStreak();
  PlayerRecord::CountRetry();
}

void GameLoseManager::HideGameOverButtons() {
  if (continuableEndUI) continuableEndUI->PuffOut(0);
  if (nonContinuableEndUI) nonContinuableEndUI->PuffOut(0);
}

void GameLoseManager::HideBottomButtons() {
  if (bottomUIHider) bottomUIHider->PuffIn(0);
}

void GameLoseManager::ShowBottomButtons() {
  if (bottomUIHider) bottomUIHider->PuffOut(0);
}

void GameLoseManager::TakeBackLoss() {
  UndoGameOverScreen();
  // The menu's level-lost screen closes as its Continue does.
  if (MenuFlow::Shared().InGameLose() && pressGameOverButton) pressGameOverButton();
}

void GameLoseManager::UndoGameOverScreen() {
  HideGameOverButtons();
  ShowBottomButtons();
  if (engine::Overlay* screen = PromptScreen()) screen->Hide();
  engine::ScreenStack::Shared().Remove(&_lostMarker);
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"GameLoseManager", engine::ResetStage::Game,
                                                           &game::GameLoseManager::Reset};
}  // namespace
