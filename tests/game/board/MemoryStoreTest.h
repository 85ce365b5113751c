#pragma once
// A clean in-memory save store and level state for every test of the board, puzzles and levels.
#include <gtest/gtest.h>

#include <memory>

#include "game/progression/LevelProgressionManager.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "engine/ProcessState.h"

namespace game::testing {

class MemoryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  }
  void TearDown() override { engine::ResetProcessState(); }
};

}  // namespace game::testing
