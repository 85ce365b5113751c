#include "game/save/SavedInt.h"

#include <gtest/gtest.h>

#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "engine/ProcessState.h"

namespace game {
namespace {

using QIV::Saving::MemorySaveBridge;
using QIV::Saving::QIVSave;

TEST(SavedIntTest, ReadsOnceAndWritesEveryAssignmentEvenWhenUnchanged) {
  engine::ResetProcessState();
  auto bridge = std::make_unique<MemorySaveBridge>();
  MemorySaveBridge* memory = bridge.get();
  QIVSave::UseBridge(std::move(bridge));

  SavedInt fresh("KM_ContinuesLeft", 2);
  EXPECT_EQ(fresh.Value(), 2);
  EXPECT_EQ(memory->WriteCount(), 0);

  EXPECT_TRUE(fresh.SetValue(5));
  EXPECT_TRUE(fresh.SetValue(5));
  EXPECT_EQ(memory->WriteCount(), 2);

  QIVSave::SaveInt("KM_ContinuesLeft", 9);  // a change behind its back is not read again
  EXPECT_EQ(fresh.Value(), 5);
  EXPECT_EQ(SavedInt("KM_ContinuesLeft", 2).Value(), 9);

  memory->SetFailWrites(true);
  EXPECT_FALSE(fresh.SetValue(6));
  EXPECT_EQ(fresh.Value(), 6);
  engine::ResetProcessState();
}

}  // namespace
}  // namespace game
