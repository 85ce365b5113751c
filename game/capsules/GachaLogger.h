#pragma once
// Lifetime capsule counters and their milestone events. Each opening raises the total and the
// machine's own counter; every milestone the count has reached is sent as a first-time event
// (prefix + milestone, e.g. "cLootbox25"), which analytics sends at most once per install, so a
// count that jumps (a restored save) still sends each milestone it passed.
//
// Process-wide: the counters are created by Initialize and dropped by Reset.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/catalogue/GachaMachineRarity.h"
#include "game/save/SavedInt.h"

namespace game {

class GachaLogger {
 public:
  static constexpr const char* GachaMachinesOpenedKey = "KM_GachaMachinesOpenedStat";
  static constexpr const char* CommonGachaMachinesOpenedKey = "KM_CommonGachaMachinesOpenedStat";
  static constexpr const char* RareGachaMachinesOpenedKey = "KM_RareGachaMachinesOpenedStat";
  static constexpr const char* EpicGachaMachinesOpenedKey = "KM_EpicGachaMachinesOpenedStat";

  // 1..25, 30..80 by 5, 90, 100, 125, 150, 175, 200, 250..500 by 50.
  static const std::array<int32_t, 48>& LogIntervals();

  // Creates the four counters (reading the store once); later calls keep them.
  static void Initialize();
  static void LogTilesCollected(int32_t currentCount);
  static void LogGachaOpen(GachaMachineRarity machineRarity);
  static void CheckForMachineOpenIntervals(const std::string& eventName, int32_t currentCount);

  static int32_t GachaMachinesOpened();
  static int32_t MachinesOpened(GachaMachineRarity machineRarity);
  static void Reset();

 private:
  // Raises a counter by one; a hand-edited negative count starts again from 0, the top saturates.
  static int32_t Raise(SavedInt& counter);
  static inline std::unique_ptr<SavedInt> _opened, _common, _rare, _epic;
};

}  // namespace game
