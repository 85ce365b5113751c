#include "game/screens/MenuFlow.h"

namespace game {

MenuFlow& MenuFlow::Shared() {
  static MenuFlow flow;
  return flow;
}

bool MenuFlow::Allowed(MenuFlowState from, MenuEvent event) {
  const bool leaving = from.base == MenuBase::Leaving;
  switch (event) {
    case MenuEvent::Win:
    case MenuEvent::Lose:
    case MenuEvent::LeaveLevel: return true;
    // Nothing opens over a screen that is already on its way out.
    case MenuEvent::OpenSettings: return !leaving && from.overlay != MenuOverlay::Settings;
    case MenuEvent::OpenCollection: return !leaving && from.overlay != MenuOverlay::Collection;
    case MenuEvent::CloseSettings: return from.overlay == MenuOverlay::Settings;
    case MenuEvent::CloseCollection: return from.overlay == MenuOverlay::Collection;
    case MenuEvent::OpenStatistics: return !leaving && from.overlay != MenuOverlay::Statistics;
    case MenuEvent::CloseStatistics: return from.overlay == MenuOverlay::Statistics;
    // Only from the lost screen itself, not from a panel over it.
    case MenuEvent::Retract: return from.base == MenuBase::Lost && from.overlay == MenuOverlay::None;
  }
  return false;
}

MenuFlowState MenuFlow::Next(MenuFlowState from, MenuEvent event) {
  if (!Allowed(from, event)) return from;
  switch (event) {
    case MenuEvent::Win: return {MenuBase::Won, MenuOverlay::None};
    case MenuEvent::Lose: return {MenuBase::Lost, MenuOverlay::None};
    case MenuEvent::OpenSettings: return {from.base, MenuOverlay::Settings};
    case MenuEvent::OpenCollection: return {from.base, MenuOverlay::Collection};
    case MenuEvent::OpenStatistics: return {from.base, MenuOverlay::Statistics};
    case MenuEvent::CloseSettings:
    case MenuEvent::CloseCollection:
    case MenuEvent::CloseStatistics: return {from.base, MenuOverlay::None};
    case MenuEvent::Retract: return {MenuBase::Leaving, MenuOverlay::None};
    case MenuEvent::LeaveLevel: return {};
  }
  return from;
}

bool MenuFlow::Apply(MenuEvent event) {
  if (!Allowed(_state, event)) return false;
  _state = Next(_state, event);
  return true;
}

bool MenuFlow::InMenu(MenuFlowState s) { return s.base != MenuBase::Playing || s.overlay != MenuOverlay::None; }

MenuScreen MenuFlow::Screen(MenuFlowState s) {
  switch (s.overlay) {
    case MenuOverlay::Settings: return MenuScreen::Settings;
    case MenuOverlay::Collection: return MenuScreen::Collection;
    case MenuOverlay::Statistics: return MenuScreen::Statistics;
    case MenuOverlay::None: break;
  }
  switch (s.base) {
    case MenuBase::Won: return MenuScreen::GameWin;
    case MenuBase::Lost:
    case MenuBase::Leaving: return MenuScreen::GameLose;
    case MenuBase::Playing: break;
  }
  return MenuScreen::None;
}

MenuSaveData MenuFlow::Record(MenuFlowState s) {
  // A lost level whose screen is leaving is saved as play: a restart meanwhile finds the board
  // the retry dealt.
  if (s.base == MenuBase::Leaving) return {};
  // The statistics are this game's own screen: the record names the base screen under it, a number
  // every reader of "KM_MenuState" knows.
  const MenuScreen screen = Screen(s.overlay == MenuOverlay::Statistics ? MenuFlowState{s.base, MenuOverlay::None} : s);
  return {InMenu(s), s.base == MenuBase::Won, s.base == MenuBase::Lost, static_cast<int32_t>(screen)};
}

std::string_view MenuFlow::Name(MenuEvent event) {
  switch (event) {
    case MenuEvent::Win: return "Win";
    case MenuEvent::Lose: return "Lose";
    case MenuEvent::OpenSettings: return "OpenSettings";
    case MenuEvent::CloseSettings: return "CloseSettings";
    case MenuEvent::OpenCollection: return "OpenCollection";
    case MenuEvent::CloseCollection: return "CloseCollection";
    case MenuEvent::Retract: return "Retract";
    case MenuEvent::LeaveLevel: return "LeaveLevel";
    case MenuEvent::OpenStatistics: return "OpenStatistics";
    case MenuEvent::CloseStatistics: return "CloseStatistics";
  }
  return "?";
}

}  // namespace game
