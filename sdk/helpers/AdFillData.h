#pragma once
// How many full-screen ads the player got per game: shows started in each of the first 20 games
// after the ad gate opened and in each of the latest 20, and over the install. Saved as one JSON
// object under "AdFillData".
#include <cstdint>
#include <tuple>
#include <vector>

#include "sdk/saving/RecordField.h"

namespace QIV::Helpers {

struct AdFillData {
  static constexpr size_t WINDOW = 20;

  std::vector<int32_t> firstFillCountsPerGameStarted;
  std::vector<int32_t> currentFillCountsPerGameStarted;
  int32_t adsSeen = 0;
  int32_t gamesStarted = 0;

  static constexpr auto Fields() {
    using Saving::Field;
    return std::make_tuple(Field("firstFillCountsPerGameStarted", &AdFillData::firstFillCountsPerGameStarted),
                           Field("currentFillCountsPerGameStarted", &AdFillData::currentFillCountsPerGameStarted),
                           Field("adsSeen", &AdFillData::adsSeen), Field("gamesStarted", &AdFillData::gamesStarted));
  }
};

}  // namespace QIV::Helpers
