#include "game/menus/MenuManager.h"

#include <algorithm>
#include <cctype>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardBuilder.h"
#include "game/progression/PlayerRecord.h"
#include "game/progression/StreakManager.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/menus/StatisticsDisplay.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/settings/SettingsPanel.h"
#include "engine/Log.h"
#include "engine/Translate.h"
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

namespace {
MenuFlowState Showing(MenuScreen screen) {
  switch (screen) {
    case MenuScreen::Settings: return {MenuBase::Playing, MenuOverlay::Settings};
    case MenuScreen::Collection: return {MenuBase::Playing, MenuOverlay::Collection};
    case MenuScreen::GameWin: return {MenuBase::Won, MenuOverlay::None};
    case MenuScreen::GameLose: return {MenuBase::Lost, MenuOverlay::None};
    case MenuScreen::Statistics: return {MenuBase::Playing, MenuOverlay::Statistics};
    case MenuScreen::None: break;
  }
  return {MenuBase::Leaving, MenuOverlay::None};  // a menu with no panel of its own
}

bool Paused() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::Pause); }
}  // namespace

void MenuManager::SetInMenu(bool inMenu, MenuScreen screen) {
  engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (inMenu) {
    stack.Push({&_menuMarker, "Menu", ScreenTags::Menu, true, nullptr, {}});
  } else {
    stack.Remove(&_menuMarker);
  }
  MenuFlow::Shared().Set(inMenu ? Showing(screen) : MenuFlowState{});
}

bool MenuManager::CanToggleSettings() {
  const MenuFlowState s = MenuFlow::Shared().State();
  return !Paused() && (s.overlay == MenuOverlay::Settings || MenuFlow::Allowed(s, MenuEvent::OpenSettings));
}

bool MenuManager::CanToggleCollection() {
  const MenuFlowState s = MenuFlow::Shared().State();
  return !Paused() && UseCollection() &&
         (s.overlay == MenuOverlay::Collection || MenuFlow::Allowed(s, MenuEvent::OpenCollection));
}

std::string MenuManager::StreakLine(int32_t allTime, int32_t today) {
  if (allTime <= 0) return "";
  std::string line = allTime == 1 ? std::string(engine::tr("A new streak begins"))
                                   : engine::trn("{0} win in a row", "{0} wins in a row", allTime);
  if (today > 1 && today < allTime) line += engine::trn(", {0} today", ", {0} today", today);
  return line;
}

bool MenuManager::CanToggleStatistics() {
  const MenuFlowState s = MenuFlow::Shared().State();
  return !Paused() && (s.overlay == MenuOverlay::Statistics || MenuFlow::Allowed(s, MenuEvent::OpenStatistics));
}

void MenuManager::Reset() { MenuFlags::Reset(); }

void MenuManager::UpdateCollectionView() { UpdateCollectionView(true); }

void MenuManager::UpdateCollectionView(bool forceOverrideValue) {
  MenuFlags::SetUseCollection(!QIV::Helpers::QIVAnalytics::Shared().TestTagContains(",gf02,"));
  for (engine::GameObject* o : gachaUI) {
    if (o) o->SetActive(forceOverrideValue && UseCollection());
  }
  // The way into the collection is a capsule element too, but not one of the level-end panel's:
  // the first won level's screen does not take it away.
  if (collectionButton) collectionButton->SetActive(UseCollection());
}

void MenuManager::HideBottomButtons() {
  if (gameLoseManager) gameLoseManager->HideBottomButtons();
}

void MenuManager::CloseOverlays() {
  if (statisticsDisplay) statisticsDisplay->Close();
  if (collectionDisplay) collectionDisplay->Close();
  if (settingsPanel) settingsPanel->Close();
}

void MenuManager::DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) {
  HideBottomButtons();
  CloseOverlays();
  MenuFlow::Shared().Apply(MenuEvent::Win);
  if (titleText) titleText->text = engine::tr("<b>LEVEL COMPLETE</b>");
  if (streakText) streakText->text = StreakLine(StreakManager::AllTimeStreak(), StreakManager::DailyStreak());
  if (levelCompleteScreen) {
    levelCompleteScreen->Show();
  } else {
    engine::ScreenStack::Shared().Push({&_menuMarker, "Menu", ScreenTags::Menu, true, nullptr, {}});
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

void MenuManager::OfferLostContinue() {
  if (!gameLoseContinueUnavailablePuffer || gameLoseContinueUnavailablePuffer->transform().localScale.x <= 0) return;
  if (sliderFill) sliderFill->JitterPosition();  // the progress at stake trembles again
  ShowEndButtons(gameLoseContinueAvailablePuffer);
}

void MenuManager::ShowEndButtons(Puffer* shown) {
  for (Puffer* p : {wonButtons, gameLoseContinueAvailablePuffer, gameLoseContinueUnavailablePuffer}) Reveal(p, p == shown);
}

void MenuManager::DisplayLevelLost(bool delay) {
  HideBottomButtons();
  Display2XButton(false);
  if (gachaEarnManger) gachaEarnManger->ForceHideCloseButton();
  if (titleText) titleText->text = engine::tr("<b>GAME OVER</b>");
  if (streakText) streakText->text = "";
  if (matchTotalText) matchTotalText->SetCount(BoardBuilder::TotalMatches(), true, 0);
  CloseOverlays();
  MenuFlow::Shared().Apply(MenuEvent::Lose);
  if (levelCompleteScreen) {
    levelCompleteScreen->Show();
  } else {
    engine::ScreenStack::Shared().Push({&_menuMarker, "Menu", ScreenTags::Menu, true, nullptr, {}});
  }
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
  MenuFlow::Shared().Apply(MenuEvent::LeaveLevel);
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
  MenuFlow::Shared().Apply(MenuEvent::Retract);
  ShowEndButtons(nullptr);  // nothing left to press meanwhile
  SaveMenuState();  // a restart meanwhile finds play, on the board the retry dealt
  co_await engine::WaitSeconds{retractSeconds};
  MenuFlow::Shared().Apply(MenuEvent::LeaveLevel);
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
  MenuFlow::Shared().Apply(MenuEvent::LeaveLevel);
  CloseMenu();
  if (boardBuilder) boardBuilder->CreateNewPuzzle(1);
  SaveMenuState();
}

void MenuManager::Button_SettingsResetLevel() {
  // A won or lost level has its own way on; the panel hides the button then, and a press that
  // still arrives (a script, a stale tap) must not skip a claim or a continue.
  if (InGameWin() || InGameLose()) {
    engine::Log::Warning("MenuManager", "reset level ignored: the level is already over");
    return;
  }
  QIVSave::Transaction commit;  // the lost streak and the new board land together
  if (takeReset) {
    StopRoutine(_next);
    if (takeReset()) {
      CloseMenu();
      SaveMenuState();
      return;
    }
  }
  QIV::Helpers::QIVAnalytics::Shared().SendEvent("cResetLevel");
  StreakManager::LoseStreak();
  PlayerRecord::CountReset();
  LoadNewLevel();
}

void MenuManager::CloseMenu() {
  CloseOverlays();
  if (MenuFlow::Shared().State().base != MenuBase::Playing) return;  // back to the level-end screen
  if (sliderFill) sliderFill->StopJitter();
  if (levelCompleteScreen) levelCompleteScreen->Hide();
  engine::ScreenStack::Shared().Remove(&_menuMarker);
}

void MenuManager::SaveMenuState() {
  const MenuSaveData d = MenuFlow::Shared().Record();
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
  // A lost hand has already brought its screen back; anything else is play.
  if (!(d.inGameLose && lostHand) && !InGameLose()) {
    MenuFlow::Shared().Apply(MenuEvent::LeaveLevel);
    CloseMenu();
  }
  SaveMenuState();
}

void MenuManager::OpenSettings() {
  if (MenuFlow::Shared().State().overlay == MenuOverlay::Settings) {
    CloseMenu();
    return;
  }
  if (!CanToggleSettings() || !settingsPanel) return;
  if (collectionDisplay) collectionDisplay->Close();
  if (statisticsDisplay) statisticsDisplay->Close();
  settingsPanel->Open();
}

void MenuManager::OpenCollection() {
  if (MenuFlow::Shared().State().overlay == MenuOverlay::Collection) {
    CloseMenu();
    return;
  }
  if (!CanToggleCollection() || !collectionDisplay) return;
  if (settingsPanel) settingsPanel->Close();
  if (statisticsDisplay) statisticsDisplay->Close();
  collectionDisplay->Open();
}

void MenuManager::OpenStatistics() {
  if (MenuFlow::Shared().State().overlay == MenuOverlay::Statistics) {
    CloseMenu();
    return;
  }
  if (!CanToggleStatistics() || !statisticsDisplay) return;
  if (settingsPanel) settingsPanel->Close();
  if (collectionDisplay) collectionDisplay->Close();
  statisticsDisplay->Open();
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
  if (_watching2x || !InGameWin() || (button2x && !button2x->IsActive)) return;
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
  if (result == QIV::Helpers::RewardedResult::Rewarded && InGameWin()) {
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

namespace {
const engine::ProcessState::Registration kProcessStateReset{"MenuManager", engine::ResetStage::Game,
                                                           &game::MenuManager::Reset};
}  // namespace
