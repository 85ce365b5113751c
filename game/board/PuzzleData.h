#pragma once
// One level's shape: board sizes, how many distinct icons it asks for, and the cells that hold
// tiles. The list order matters: icons are dealt to tiles in this order.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/RandomSource.h"

#include "game/board/BoardPosition.h"

namespace game {

struct PuzzleData {
  static constexpr int32_t DEFAULT_ICON_VARIANCE = 7;

  int32_t baseLayerWidth = 0;
  int32_t baseLayerHeight = 0;
  int32_t maxDepth = 0;
  int32_t iconVarianceCount = DEFAULT_ICON_VARIANCE;
  std::vector<BoardPosition> tilePositions;

  PuzzleData() = default;
  PuzzleData(int32_t width, int32_t height, int32_t depth)
      : baseLayerWidth(width), baseLayerHeight(height), maxDepth(depth) {}

  // Three passes of swaps with the shared generator; never loses or duplicates an entry.
  // Three passes of swaps with a drawn partner; the game draws from the process-wide source.
  void Shuffle();
  void Shuffle(engine::RandomSource& random);

  bool operator==(const PuzzleData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const PuzzleData& data);
void from_json(const nlohmann::ordered_json& j, PuzzleData& data);

}  // namespace game
