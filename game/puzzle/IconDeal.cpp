#include "game/puzzle/IconDeal.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"

namespace game {

std::vector<int32_t> IconDeal::GroupDivisions(int32_t tripleCount, int32_t iconVariants, int32_t maxIcons) {
  int32_t n = std::min({tripleCount, iconVariants, maxIcons});
  if (n < 1) {
    // An empty board or an empty icon table: one group keeps the dealing loop in range.
    engine::Log::Error("IconDeal", "no icon group possible for " + std::to_string(tripleCount) + " triples");
    n = 1;
  }
  std::vector<int32_t> groups(static_cast<size_t>(n), std::max(tripleCount, 0) / n);
  for (int32_t i = 0; i < tripleCount % n; ++i) ++groups[static_cast<size_t>(engine::Random::Range(0, n))];
  return groups;
}

std::vector<int32_t> IconDeal::AssignIcons(size_t positions, const std::vector<int32_t>& groups) {
  std::vector<int32_t> ids;
  ids.reserve(positions);
  int32_t id = 0, tileInTriple = 0, triplesOfId = 0;
  for (size_t i = 0; i < positions; ++i) {
    int32_t nextId = id;
    if (++tileInTriple == 3) {
      tileInTriple = 0;
      ++triplesOfId;
      if (static_cast<size_t>(id) < groups.size() && triplesOfId == groups[static_cast<size_t>(id)]) {
        nextId = id + 1;
        triplesOfId = 0;
      }
    }
    ids.push_back(id);
    id = nextId;
  }
  return ids;
}

std::vector<int32_t> IconDeal::Deal(PuzzleData& puzzle, int32_t seed, bool shuffle, int32_t maxIcons) {
  engine::Random::InitState(seed);
  if (shuffle) puzzle.Shuffle();
  const auto triples = static_cast<int32_t>(puzzle.tilePositions.size() / 3);
  return AssignIcons(puzzle.tilePositions.size(), GroupDivisions(triples, puzzle.iconVarianceCount, maxIcons));
}

}  // namespace game
