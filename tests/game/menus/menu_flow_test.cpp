// The menu flow's rule, every state against every event, and what each state reads as.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/MenuFlow.h"

namespace game {
namespace {

constexpr MenuBase P = MenuBase::Playing, W = MenuBase::Won, L = MenuBase::Lost, X = MenuBase::Leaving;
constexpr MenuOverlay N = MenuOverlay::None, S = MenuOverlay::Settings, C = MenuOverlay::Collection,
                      T = MenuOverlay::Statistics;

constexpr MenuEvent kEvents[MenuFlow::EventCount] = {
    MenuEvent::Win,         MenuEvent::Lose,           MenuEvent::OpenSettings,    MenuEvent::CloseSettings,
    MenuEvent::OpenCollection, MenuEvent::CloseCollection, MenuEvent::Retract,    MenuEvent::LeaveLevel,
    MenuEvent::OpenStatistics, MenuEvent::CloseStatistics};

std::string Show(MenuFlowState s) {
  static const char* bases[] = {"Playing", "Won", "Lost", "Leaving"};
  static const char* overlays[] = {"", "+Settings", "+Collection", "+Statistics"};
  return std::string(bases[static_cast<int>(s.base)]) + overlays[static_cast<int>(s.overlay)];
}

// One row per state; one column per event, in the order of kEvents. "-" marks a refused event
// (the state stays).
TEST(MenuFlowRule, EveryStateAgainstEveryEvent) {
  struct Row {
    MenuFlowState from;
    const char* results[MenuFlow::EventCount];
  };
  // Win       Lose      OpenSet     CloseSet  OpenCol       CloseCol  Retract    Leave   OpenStat   CloseStat
  const Row rows[] = {
      {{P, N}, {"Won", "Lost", "Playing+Settings", "-", "Playing+Collection", "-", "-", "Playing", "Playing+Statistics", "-"}},
      {{P, S}, {"Won", "Lost", "-", "Playing", "Playing+Collection", "-", "-", "Playing", "Playing+Statistics", "-"}},
      {{P, C}, {"Won", "Lost", "Playing+Settings", "-", "-", "Playing", "-", "Playing", "Playing+Statistics", "-"}},
      {{P, T}, {"Won", "Lost", "Playing+Settings", "-", "Playing+Collection", "-", "-", "Playing", "-", "Playing"}},
      {{W, N}, {"Won", "Lost", "Won+Settings", "-", "Won+Collection", "-", "-", "Playing", "Won+Statistics", "-"}},
      {{W, S}, {"Won", "Lost", "-", "Won", "Won+Collection", "-", "-", "Playing", "Won+Statistics", "-"}},
      {{W, C}, {"Won", "Lost", "Won+Settings", "-", "-", "Won", "-", "Playing", "Won+Statistics", "-"}},
      {{W, T}, {"Won", "Lost", "Won+Settings", "-", "Won+Collection", "-", "-", "Playing", "-", "Won"}},
      {{L, N}, {"Won", "Lost", "Lost+Settings", "-", "Lost+Collection", "-", "Leaving", "Playing", "Lost+Statistics", "-"}},
      {{L, S}, {"Won", "Lost", "-", "Lost", "Lost+Collection", "-", "-", "Playing", "Lost+Statistics", "-"}},
      {{L, C}, {"Won", "Lost", "Lost+Settings", "-", "-", "Lost", "-", "Playing", "Lost+Statistics", "-"}},
      {{L, T}, {"Won", "Lost", "Lost+Settings", "-", "Lost+Collection", "-", "-", "Playing", "-", "Lost"}},
      {{X, N}, {"Won", "Lost", "-", "-", "-", "-", "-", "Playing", "-", "-"}},
      {{X, S}, {"Won", "Lost", "-", "Leaving", "-", "-", "-", "Playing", "-", "-"}},
      {{X, C}, {"Won", "Lost", "-", "-", "-", "Leaving", "-", "Playing", "-", "-"}},
      {{X, T}, {"Won", "Lost", "-", "-", "-", "-", "-", "Playing", "-", "Leaving"}},
  };
  ASSERT_EQ(std::size(rows), 16u) << "every base under every overlay";
  for (const Row& row : rows) {
    for (int e = 0; e < MenuFlow::EventCount; ++e) {
      const MenuEvent event = kEvents[e];
      const std::string expected = row.results[e];
      const bool refused = expected == "-";
      const std::string where = Show(row.from) + " on " + std::string(MenuFlow::Name(event));
      EXPECT_EQ(MenuFlow::Allowed(row.from, event), !refused) << where;
      EXPECT_EQ(Show(MenuFlow::Next(row.from, event)), refused ? Show(row.from) : expected) << where;

      MenuFlow flow;
      flow.Set(row.from);
      EXPECT_EQ(flow.Apply(event), !refused) << where;
      EXPECT_EQ(Show(flow.State()), Show(MenuFlow::Next(row.from, event))) << where;
    }
  }
}

// The flags, the screen number and the saved record are read from the state. The records of the
// base screens are the ones the game has always written for them.
TEST(MenuFlowRule, FlagsScreenAndRecordFollowTheState) {
  const struct {
    MenuFlowState s;
    bool inMenu, won, lost;
    MenuScreen screen;
    MenuSaveData record;
  } cases[] = {
      {{P, N}, false, false, false, MenuScreen::None, {false, false, false, 0}},
      {{W, N}, true, true, false, MenuScreen::GameWin, {true, true, false, 2}},
      {{L, N}, true, false, true, MenuScreen::GameLose, {true, false, true, 4}},
      {{X, N}, true, false, false, MenuScreen::GameLose, {false, false, false, 0}},  // saved as play
      {{P, S}, true, false, false, MenuScreen::Settings, {true, false, false, 1}},
      {{W, S}, true, true, false, MenuScreen::Settings, {true, true, false, 1}},
      {{L, C}, true, false, true, MenuScreen::Collection, {true, false, true, 3}},
      {{P, C}, true, false, false, MenuScreen::Collection, {true, false, false, 3}},
      // This game's statistics screen is saved as the base screen under it.
      {{P, T}, true, false, false, MenuScreen::Statistics, {true, false, false, 0}},
      {{W, T}, true, true, false, MenuScreen::Statistics, {true, true, false, 2}},
      {{L, T}, true, false, true, MenuScreen::Statistics, {true, false, true, 4}},
  };
  for (const auto& c : cases) {
    MenuFlow flow;
    flow.Set(c.s);
    EXPECT_EQ(flow.InMenu(), c.inMenu) << Show(c.s);
    EXPECT_EQ(flow.InGameWin(), c.won) << Show(c.s);
    EXPECT_EQ(flow.InGameLose(), c.lost) << Show(c.s);
    EXPECT_EQ(flow.Screen(), c.screen) << Show(c.s);
    EXPECT_EQ(flow.Record(), c.record) << Show(c.s);
  }
}

}  // namespace
}  // namespace game
