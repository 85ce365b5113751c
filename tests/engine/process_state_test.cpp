// The registry behind engine::ResetProcessState: holders registered from anywhere reset top down by
// stage, by name within a stage, and a restart keeps only the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ProcessState.h"

namespace engine {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Registered out of order on purpose: the order of registration must not matter.
const ProcessState::Registration kEngineHolder{"TestEngineHolder", ResetStage::Engine,
                                               [] { Calls().push_back("engine"); }};
const ProcessState::Registration kStoreHolder{"TestStoreHolder", ResetStage::Store, [] { Calls().push_back("store"); }};
const ProcessState::Registration kGameB{"TestGameB", ResetStage::Game, [] { Calls().push_back("game B"); }};
const ProcessState::Registration kGameA{"TestGameA", ResetStage::Game, [] { Calls().push_back("game A"); }};
const ProcessState::Registration kServices{"TestServices", ResetStage::SdkServices, [] { Calls().push_back("services"); }};

std::vector<std::string> OnlyTestHolders(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c == "engine" || c == "store" || c == "game A" || c == "game B" || c == "services") out.push_back(c);
  }
  return out;
}

TEST(ProcessState, HoldersResetTopDownByStageThenByName) {
  const struct {
    KeepStore keep;
    std::vector<std::string> calls;
  } cases[] = {
      {KeepStore::No, {"game A", "game B", "services", "store", "engine"}},
      {KeepStore::Yes, {"game A", "game B", "services", "engine"}},
  };
  for (const auto& c : cases) {
    Calls().clear();
    ResetProcessState(c.keep);
    EXPECT_EQ(OnlyTestHolders(Calls()), c.calls);
  }
}

TEST(ProcessState, EveryHolderIsListedOnceInResetOrder) {
  const std::vector<std::string> names = ProcessState::Holders();
  std::vector<std::string> mine;
  for (const std::string& n : names) {
    if (n.rfind("Test", 0) == 0) mine.push_back(n);
  }
  EXPECT_EQ(mine, (std::vector<std::string>{"TestGameA", "TestGameB", "TestServices", "TestStoreHolder",
                                            "TestEngineHolder"}));
}

}  // namespace
}  // namespace engine
