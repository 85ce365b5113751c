#pragma once
#include <cstdint>
#include <tuple>

#include "sdk/saving/RecordJson.h"

namespace game {

class TileDisplay;

struct HandTile {
  int32_t TileIconId = 0;
  int32_t SortingOrder = 0;  // order key in the hand, ascending left to right
  TileDisplay* Display = nullptr;
  bool Matched = false;  // part of a triple that is playing out
};

// Stored under "KM_HandData" as {"tileIconId": n, "sortingOrder": n}.
struct HandTileSaveData {
  int32_t tileIconId = 0;
  int32_t sortingOrder = 0;

  static constexpr auto Fields() {
    return std::make_tuple(QIV::Saving::Field("tileIconId", &HandTileSaveData::tileIconId),
                           QIV::Saving::Field("sortingOrder", &HandTileSaveData::sortingOrder));
  }
};

}  // namespace game
