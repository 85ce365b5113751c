#pragma once
// Which menu screens are up, as one state with one function that changes it. The base is what
// the level is at (in play, won, lost, or a lost level's screen on its way out after a retry);
// over it at most one of settings, the collection and the statistics. The menu's flags (in a menu, won, lost),
// the screen number and the saved "KM_MenuState" record are all read from this state, so they
// cannot disagree. Screens show and hide themselves; this only says which ones should be up.
//
// Process-wide like the screen stack it sits beside; Reset() returns it to play.
#include <cstdint>
#include <string_view>

#include "game/screens/MenuSaveData.h"
#include "game/screens/MenuScreen.h"

namespace game {

enum class MenuBase : int32_t { Playing, Won, Lost, Leaving };
enum class MenuOverlay : int32_t { None, Settings, Collection, Statistics };

enum class MenuEvent : int32_t {
  Win,              // the level-complete screen comes up (also when a won level is restored)
  Lose,             // the level-lost screen comes up
  OpenSettings,     // settings over the base (in place of the collection, if that was up)
  CloseSettings,    // back to the base
  OpenCollection,   // the collection over the base (in place of settings)
  CloseCollection,  // back to the base
  Retract,          // a retry on the lost screen: its streak slides back, then it leaves
  LeaveLevel,       // next level, retry, continue or a restore in play: back to the board
  OpenStatistics,   // the player's record over the base (in place of another panel)
  CloseStatistics,  // back to the base
};

struct MenuFlowState {
  MenuBase base = MenuBase::Playing;
  MenuOverlay overlay = MenuOverlay::None;
  bool operator==(const MenuFlowState&) const = default;
};

class MenuFlow {
 public:
  static constexpr int EventCount = 10;
  static MenuFlow& Shared();

  // The transition rule alone: the next state, or the same state when the event is not allowed
  // there (Allowed() says which).
  static MenuFlowState Next(MenuFlowState from, MenuEvent event);
  static bool Allowed(MenuFlowState from, MenuEvent event);

  // The one writer. False (and nothing changes) when the event is not allowed now.
  bool Apply(MenuEvent event);
  // Puts the flow straight into a state (tests that need a menu without its screens).
  void Set(MenuFlowState state) { _state = state; }
  void Reset() { _state = {}; }

  MenuFlowState State() const { return _state; }
  bool InMenu() const { return InMenu(_state); }
  bool InGameWin() const { return _state.base == MenuBase::Won; }
  bool InGameLose() const { return _state.base == MenuBase::Lost; }
  MenuScreen Screen() const { return Screen(_state); }
  MenuSaveData Record() const { return Record(_state); }

  static bool InMenu(MenuFlowState s);
  static MenuScreen Screen(MenuFlowState s);
  static MenuSaveData Record(MenuFlowState s);
  static std::string_view Name(MenuEvent event);

 private:
  MenuFlowState _state;
};

}  // namespace game
