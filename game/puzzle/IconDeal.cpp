/*
 * Deals icons over a puzzle's positions, leaving the split and the dealing to LevelRules. Deal
 * reseeds first, because the shuffle and then the group split draw from the same generator.
 */
#include "game/puzzle/IconDeal.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RandomSource.h"
#include "game/rules/LevelRules.h"

namespace game {

std::vector<int32_t> IconDeal::GroupDivisions(int32_t tripleCount, int32_t iconVariants, int32_t maxIcons) {
  // This only logs; the call below still runs, with a negative triple count raised to 0.
  if (std::min({tripleCount, iconVariants, maxIcons}) < 1) {
    engine::Log::Error("IconDeal", "no icon group possible for " + std::to_string(tripleCount) + " triples");
  }
  return LevelRules::GroupDivisions(std::max(tripleCount, 0), iconVariants, maxIcons, engine::SharedRandom());
}

std::vector<int32_t> IconDeal::AssignIcons(size_t positions, const std::vector<int32_t>& groups) {
  return LevelRules::DealIcons(positions, groups);
}

std::vector<int32_t> IconDeal::Deal(PuzzleData& puzzle, int32_t seed, bool shuffle, int32_t maxIcons) {
  engine::Random::InitState(seed);
  if (shuffle) puzzle.Shuffle();
  // Whole triples only: 62 positions count as 20.
  const auto triples = static_cast<int32_t>(puzzle.tilePositions.size() / 3);
  return AssignIcons(puzzle.tilePositions.size(), GroupDivisions(triples, puzzle.iconVarianceCount, maxIcons));
}

}  // namespace game
