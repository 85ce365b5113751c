#include "game/menus/MenuManager.h"

#include <algorithm>
#include <cctype>

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "game/progression/StreakManager.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "engine/Log.h"
#include "game/hooks/QIVUniques.h"
#include "game/screens/ScreenTags.h"
#include "game/text/CounterText.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/Specials.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

bool MenuManager::InMenu() { return MenuFlags::InMenu(); }

void MenuManager::SetInMenu(bool inMenu, MenuScreen screen) {
  engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (inMenu) {
    stack.Push({&_menuMarker, "Menu", ScreenTags::Menu, true, nullptr});
  } else {
    stack.RemoveTagged(ScreenTags::Menu);
  }
  MenuFlags::SetState(screen);
}

void MenuManager::Reset() {
  _inGameWin = _inGameLose = false;
  MenuFlags::Reset();
  MenuFlags::SetUseCollection(true);
}

void MenuManager::UpdateCollectionView() { UpdateCollectionView(true); }

void MenuManager::UpdateCollectionView(bool forceOverrideValue) {
  MenuFlags::SetUseCollection(!QIV::Helpers::QIVAnalytics::Shared().TestTagContains(",gf02,"));
  for (engine::GameObject* o : gachaUI) {
    if (o) o->SetActive(forceOverrideValue && UseCollection());
  }
}

void MenuManager::DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) {
  _inGameWin = true;
  _inGameLose = false;
  if (collectionDisplay) collectionDisplay->Close();
  MenuFlags::SetState(MenuScreen::GameWin);
  if (titleText) titleText->text = "<b>LEVEL COMPLETE</b>";
  if (levelCompleteScreen) {
    levelCompleteScreen->Show();
  } else {
    SetInMenu(true, MenuScreen::GameWin);
  }
  // The capsule elements stay away on the screen after the very first won level.
  UpdateCollectionView(LevelProgressionManager::CurrentLevel() != 1);
  Display2XButton(false);
  ShowEndButtons(wonButtons);  // once shown: a hidden object runs no routine
  if (titlePuffer) titlePuffer->PuffIn(0);
  StopRoutine(_next);
  if (delay) {
    if (levelCompleteSound) levelCompleteSound->PlayRandom();
    if (gachaEarnManger && gachaEarnManger->LogLevelBeat(totalMatches)) willClaim = true;
    _next = StartRoutine(LevelCompleteDelay(totalMatches));
    if (GachaEarnManager::OfferDoubleMatches() && !willClaim && DoubleMatchesAdReady()) Display2XButton(true);
  } else {
    // Restored: the screen is back at once, its counter already at the total.
    if (matchTotalText) matchTotalText->SetCount(totalMatches, true, 0);
    ShowLevelEndPanel(true);
  }
  SaveMenuState();
}

namespace {
// Grows a set in, or takes it away at once.
void Reveal(Puffer* set, bool shown) {
  if (!set) return;
  if (shown) {
    set->PuffIn(0);
  } else {
    set->StopPuffing();
    set->transform().localScale = {0, 0, 0};
  }
}
}  // namespace

void MenuManager::ShowEndButtons(Puffer* shown) {
  for (Puffer* p : {wonButtons, gameLoseContinueAvailablePuffer, gameLoseContinueUnavailablePuffer}) Reveal(p, p == shown);
}

void MenuManager::DisplayLevelLost(bool delay) {
  Display2XButton(false);
  if (gachaEarnManger) gachaEarnManger->ForceHideCloseButton();
  if (titleText) titleText->text = "<b>GAME OVER</b>";
  if (matchTotalText) matchTotalText->SetCount(BoardBuilder::TotalMatches(), true, 0);
  _inGameLose = true;
  _inGameWin = false;
  if (levelCompleteScreen) {
    levelCompleteScreen->Show();
  } else {
    SetInMenu(true, MenuScreen::GameLose);
  }
  MenuFlags::SetState(MenuScreen::GameLose);
  SaveMenuState();
  StopRoutine(_next);
  _next = StartRoutine(LevelLostDelay());
}

engine::Routine MenuManager::LevelLostDelay() {
  ShowEndButtons(nullptr);
  ShowLevelEndPanel(false);
  co_await engine::WaitSeconds{levelCompleteSeconds};
  if (sliderFill) sliderFill->JitterPosition();  // the progress at stake trembles
  ShowLevelEndPanel(true);
  const bool continuable = continueReady && continueReady();
  ShowEndButtons(continuable ? gameLoseContinueAvailablePuffer : gameLoseContinueUnavailablePuffer);
  if (!continuable && sliderFill) sliderFill->StopJitter();
}

void MenuManager::PressGameOverButton() {
  StopRoutine(_next);
  _inGameLose = _inGameWin = false;
  CloseMenu();
  SaveMenuState();
}

void MenuManager::PressGameOverRetry() {
  // The streak-retracting group keeps the level's stars when a continue was on offer: the partial
  // progress slides back on the screen, which then closes by itself.
  if (GameLoseManager::StreakRetracting() && continueReady && continueReady() && gachaEarnManger &&
      gachaEarnManger->RetractStreak()) {
    StopRoutine(_next);
    _next = StartRoutine(DelayedClose());
    return;
  }
  PressGameOverButton();
}

engine::Routine MenuManager::DelayedClose() {
  _inGameLose = _inGameWin = false;
  ShowEndButtons(nullptr);  // nothing left to press meanwhile
  // A restart meanwhile finds play, on the board the retry dealt.
  const MenuSaveData closed{false, false, false, 0};
  if (QIVSave::SaveJsonObject(MenuSaveKey, closed)) _saved = closed;
  co_await engine::WaitSeconds{retractSeconds};
  CloseMenu();
  SaveMenuState();
}

void MenuManager::ShowLevelEndPanel(bool shown) { Reveal(levelEndPanel, shown); }

bool MenuManager::ShouldRequestRating(const std::string& mediaSource, int32_t lifetimeWins, bool seen,
                                      const std::string& testTag) {
  std::string source = mediaSource;
  for (char& c : source) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool sourceBlocks = source.find("ADACTION") != std::string::npos || source.find("TAPJOY") != std::string::npos;
  const int32_t threshold = testTag.find(",tu01,") != std::string::npos ? 5 : 2;
  return lifetimeWins >= threshold && !seen && !sourceBlocks;
}

engine::Routine MenuManager::LevelCompleteDelay(int32_t totalMatches) {
  if (matchTotalText) matchTotalText->SetCount(0, true, 0);
  ShowLevelEndPanel(false);
  // The rating prompt, at most once per install; that level then shows no interstitial.
  bool preventShow = false;
  const QIVUniques* uniques = QIVUniques::Shared();
  if (ShouldRequestRating(QIVSave::LoadString("AF_Attr-mediaSource", "qiv-null"), uniques ? uniques->Data.cLTGamesWon : 0,
                          QIVSave::LoadBool(RATE_WIDGET_KEY, false), QIV::Helpers::QIVAnalytics::Shared().TestTag())) {
    preventShow = true;
    QIVSave::SaveBool(RATE_WIDGET_KEY, true);
    if (onRatingRequested) onRatingRequested();
  }
  co_await engine::WaitSeconds{levelCompleteSeconds};
  // The game-won interstitial; the next level reads whether it started.
  if (!preventShow) {
    BoardBuilder::SetGameWonInterstitialJustShown(false);
    QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
    if (ads && ads->ShowFull(QIV::Helpers::Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON"), true)) {
      BoardBuilder::SetGameWonInterstitialJustShown(true);
    }
  }
  ShowLevelEndPanel(true);
  if (matchTotalText) matchTotalText->SetCount(totalMatches, false, 0);
}

void MenuManager::LoadNewLevel() {
  QIVSave::Transaction commit;  // the new board and the closed menu land together
  StopRoutine(_next);
  Display2XButton(false);
  _inGameWin = _inGameLose = false;
  CloseMenu();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(1);
  SaveMenuState();
}

void MenuManager::Button_SettingsResetLevel() {
  // A won or lost level has its own way on; the panel hides the button then, and a press that
  // still arrives (a script, a stale tap) must not skip a claim or a continue.
  if (_inGameWin || _inGameLose) {
    engine::Log::Warning("MenuManager", "reset level ignored: the level is already over");
    return;
  }
  QIVSave::Transaction commit;  // the lost streak and the new board land together
  QIV::Helpers::QIVAnalytics::Shared().SendEvent("cResetLevel");
  StreakManager::LoseStreak();
  LoadNewLevel();
}

void MenuManager::CloseMenu() {
  if (collectionDisplay) collectionDisplay->Close();
  if (sliderFill) sliderFill->StopJitter();
  if (levelCompleteScreen) levelCompleteScreen->Hide();
  SetInMenu(false, MenuScreen::None);
}

void MenuManager::SaveMenuState() {
  const MenuSaveData d{InMenu(), _inGameWin, _inGameLose, static_cast<int32_t>(MenuFlags::State())};
  // The restore saves too, twice at each start: an unchanged state is not written again.
  if (_saved && *_saved == d) return;
  if (QIVSave::SaveJsonObject(MenuSaveKey, d)) _saved = d;
}

void MenuManager::LoadMenuState() {
  const MenuSaveData d = QIVSave::LoadJsonObject(MenuSaveKey, MenuSaveData{});
  if (d.inGameWin) {
    DisplayLevelComplete(BoardBuilder::TotalMatches(), false, false);
    if (gachaEarnManger) gachaEarnManger->ForceShowCloseButton();
    return;
  }
  // A lost level comes back through the hand's own check; a saved "lost" without a lost hand, or
  // any other saved screen, would be a screen with no way out: the board is played instead.
  const bool lostHand = engine::ScreenStack::Shared().AnyTagged(ScreenTags::GameLost);
  if (d.inGameLose && !lostHand) {
    engine::Log::Warning("MenuManager", "the saved menu state says the level was lost, but the hand is not; "
                                        "back to the board");
  }
  _inGameWin = false;
  _inGameLose = d.inGameLose && lostHand;
  if (!_inGameLose && (d.inMenu || d.menuScreenEnum != 0)) SetInMenu(false, MenuScreen::None);
  SaveMenuState();
}

void MenuManager::OpenCollection() {
  if (!collectionDisplay) return;
  if (collectionDisplay->IsOpen()) {
    collectionDisplay->Close();
  } else {
    collectionDisplay->Open();
  }
}

std::string MenuManager::DoubleMatchesRewardedAdID() {
  const QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return QIV::Helpers::Specials::Get(ads && ads->mediator == "APPLOVIN" ? "APPLOVIN_REWARDED_2XM" : "ADMOB_REWARDED_2XM");
}

bool MenuManager::DoubleMatchesAdReady() const {
  QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return GachaEarnManager::OfferDoubleMatches() && LevelProgressionManager::CurrentLevel() > 3 && ads &&
         ads->IsRewardedReady(DoubleMatchesRewardedAdID());
}

void MenuManager::Display2XButton(bool display) {
  if (button2x) button2x->IsActive = display;
  if (!revealButton2X) return;
  if (display) {
    revealButton2X->PuffIn(0);
  } else if (revealButton2X->transform().localScale.x > 0) {
    revealButton2X->PuffOut(0);
  }
}

void MenuManager::Button_2XMatches() {
  // One watch at a time, and only while the offer is up.
  if (_watching2x || !_inGameWin || (button2x && !button2x->IsActive)) return;
  _watching2x = true;
  StartRoutine(DoubleMatches());
}

engine::Routine MenuManager::DoubleMatches() {
  Display2XButton(false);
  if (closeButton) closeButton->IsActive = false;  // no leaving the level while the ad runs
  // The one place this screen meets the rewarded-ad seam.
  QIV::Helpers::RewardedResult result = QIV::Helpers::RewardedResult::Failed;
  co_await QIV::Helpers::QIVAdHelper::WatchRewarded(DoubleMatchesRewardedAdID(), result);
  if (closeButton) closeButton->IsActive = true;
  _watching2x = false;
  if (result == QIV::Helpers::RewardedResult::Rewarded && _inGameWin) {
    Execute2XReward();
  } else {
    if (result == QIV::Helpers::RewardedResult::Failed) {
      engine::Log::Warning("MenuManager", "the doubled-matches ad could not be shown; nothing credited");
    }
    Display2XButton(false);
  }
}

void MenuManager::Execute2XReward() {
  auto& analytics = QIV::Helpers::QIVAnalytics::Shared();
  analytics.SendEvent("cDoubleMatches");
  analytics.SendEventOnce("cDoubleMatchesFst");
  if (gachaEarnManger) {
    gachaEarnManger->ForceHideCloseButton();
    gachaEarnManger->LogLevelBeat(BoardBuilder::TotalMatches());
  }
  const int64_t doubled = 2 * int64_t{BoardBuilder::TotalMatches()};
  if (matchTotalText) matchTotalText->SetCount(static_cast<int32_t>(std::min<int64_t>(doubled, INT32_MAX)), false, 0.2f);
  Display2XButton(false);
}

}  // namespace game
