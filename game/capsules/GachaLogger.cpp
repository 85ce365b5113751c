#include "game/capsules/GachaLogger.h"

#include <limits>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVAnalytics.h"

namespace game {

namespace {
// The four loops must fill exactly 48 slots: 25 + 11 + 6 + 6. One value too many fails the build,
// since the table is built at compile time; one too few leaves a trailing 0, which the assert on
// the last entry catches.
constexpr std::array<int32_t, 48> MakeIntervals() {
  std::array<int32_t, 48> v{};
  size_t n = 0;
  for (int32_t m = 1; m <= 25; ++m) v[n++] = m;
  for (int32_t m = 30; m <= 80; m += 5) v[n++] = m;
  for (int32_t m : {90, 100, 125, 150, 175, 200}) v[n++] = m;
  for (int32_t m = 250; m <= 500; m += 50) v[n++] = m;
  return v;
}
constexpr std::array<int32_t, 48> kIntervals = MakeIntervals();
static_assert(kIntervals[47] == 500 && kIntervals[24] == 25 && kIntervals[25] == 30);
}  // namespace

const std::array<int32_t, 48>& GachaLogger::LogIntervals() { return kIntervals; }

void GachaLogger::Initialize() {
  if (!_opened) _opened = std::make_unique<SavedInt>(GachaMachinesOpenedKey, 0);
  if (!_common) _common = std::make_unique<SavedInt>(CommonGachaMachinesOpenedKey, 0);
  if (!_rare) _rare = std::make_unique<SavedInt>(RareGachaMachinesOpenedKey, 0);
  if (!_epic) _epic = std::make_unique<SavedInt>(EpicGachaMachinesOpenedKey, 0);
}

void GachaLogger::Reset() {
  _opened.reset();
  _common.reset();
  _rare.reset();
  _epic.reset();
}

int32_t GachaLogger::GachaMachinesOpened() { return _opened ? _opened->Value() : 0; }

int32_t GachaLogger::MachinesOpened(GachaMachineRarity machineRarity) {
  switch (machineRarity) {
    case GachaMachineRarity::Common: return _common ? _common->Value() : 0;
    case GachaMachineRarity::Rare: return _rare ? _rare->Value() : 0;
    case GachaMachineRarity::Epic: return _epic ? _epic->Value() : 0;
  }
  return 0;
}

// The sign is checked before adding, so a stored -5 becomes 1 and not -4.
int32_t GachaLogger::Raise(SavedInt& counter) {
  int32_t v = counter.Value();
  if (v < 0) {
    engine::Log::Warning("GachaLogger", counter.SaveKey() + " was " + std::to_string(v) + "; counting again from 0");
    v = 0;
  }
  if (v < std::numeric_limits<int32_t>::max()) ++v;
  counter.SetValue(v);
  return v;
}

// Sends again what earlier counts already sent and relies on SendEventOnce to drop the repeats. A
// count of 27 offers 1 to 25 and stops at 30.
void GachaLogger::CheckForMachineOpenIntervals(const std::string& eventName, int32_t currentCount) {
  auto& analytics = QIV::Helpers::QIVAnalytics::Shared();
  for (int32_t m : kIntervals) {
    if (currentCount < m) break;  // ascending
    analytics.SendEventOnce(eventName + std::to_string(m));
  }
}

void GachaLogger::LogTilesCollected(int32_t currentCount) { CheckForMachineOpenIntervals("cCollected", currentCount); }

void GachaLogger::LogGachaOpen(GachaMachineRarity machineRarity) {
  Initialize();
  CheckForMachineOpenIntervals("cLootbox", Raise(*_opened));
  // A rarity outside the three cases raises the total alone.
  switch (machineRarity) {
    case GachaMachineRarity::Common: CheckForMachineOpenIntervals("cLootboxCommon", Raise(*_common)); break;
    case GachaMachineRarity::Rare: CheckForMachineOpenIntervals("cLootboxRare", Raise(*_rare)); break;
    case GachaMachineRarity::Epic: CheckForMachineOpenIntervals("cLootboxEpic", Raise(*_epic)); break;
  }
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"GachaLogger", engine::ResetStage::Game,
                                                           &game::GachaLogger::Reset};
}  // namespace
