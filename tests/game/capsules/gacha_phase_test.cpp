// The capsule opening's phases: which step the one transition function takes and which it refuses.
#include <gtest/gtest.h>

#include "game/capsules/GachaOpenManager.h"

namespace game {
namespace {

using Phase = GachaOpenManager::Phase;

TEST(GachaPhase, EveryStepIsAllowedOrRefusedByTheRule) {
  const Phase all[] = {Phase::Idle, Phase::RollingIn, Phase::Cranking, Phase::Revealed};
  // allowed[from][to], in the order of `all`.
  const bool allowed[4][4] = {
      {true, true, false, true},    // Idle: a new opening rolls in, a resumed result shows at once
      {true, false, true, false},   // RollingIn: only on to the crank (or closed)
      {true, false, false, true},   // Cranking: only on to the result (or closed)
      {true, false, false, false},  // Revealed: only closed
  };
  for (int from = 0; from < 4; ++from) {
    for (int to = 0; to < 4; ++to) {
      EXPECT_EQ(GachaOpenManager::PhaseAllowed(all[from], all[to]), allowed[from][to]) << from << " -> " << to;
    }
  }
}

TEST(GachaPhase, ARefusedStepLeavesThePhase) {
  GachaOpenManager manager;
  EXPECT_FALSE(manager.EnterPhase(Phase::Cranking));
  EXPECT_EQ(manager.CurrentPhase(), Phase::Idle);
  EXPECT_TRUE(manager.EnterPhase(Phase::RollingIn));
  EXPECT_FALSE(manager.EnterPhase(Phase::Revealed)) << "no result before the crank";
  EXPECT_EQ(manager.CurrentPhase(), Phase::RollingIn);
  EXPECT_TRUE(manager.EnterPhase(Phase::Cranking));
  EXPECT_TRUE(manager.EnterPhase(Phase::Revealed));
  EXPECT_FALSE(manager.EnterPhase(Phase::RollingIn));
  EXPECT_TRUE(manager.EnterPhase(Phase::Idle));
}

}  // namespace
}  // namespace game
