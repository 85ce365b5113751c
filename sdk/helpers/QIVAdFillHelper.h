#pragma once
// Fill measures for keyword targeting: shows per game times ten, rounded half to even in 32-bit
// floating point, -1 while there are not enough games. Each call is one load-change-save of the
// record.
#include <cstdint>

#include "sdk/helpers/PersistentAdFillData.h"

namespace QIV::Helpers {

class QIVAdFillHelper {
 public:
  static constexpr const char* SAVE_KEY = "AdFillData";
  static PersistentAdFillData AdFillData() { return PersistentAdFillData(SAVE_KEY); }

  // A game started while the ad gate was satisfied.
  static void OnGameStartWhileAdGateSatisfied();
  // A show of an interstitial or rewarded ad was started through the ad helper's ShowFull.
  static void OnAdFill();

  static int32_t GetCFillFirst3();
  static int32_t GetCFillFirst20();
  static int32_t GetCFillLast3();
  static int32_t GetCFillLast20();
  static int32_t GetCFillLT();
};

}  // namespace QIV::Helpers
