/*
 * Stacks square layer templates into a board shape. The generator is seeded once per build, so the
 * order of the random draws is part of the result: adding, dropping or moving one changes the
 * boards that existing seeds give. Base size and depth are drawn first, then GetSquarePuzzleLayer
 * supplies a template for each layer, whose width steers the sizes of later ones. GetVariance sets
 * the icon count at the end without drawing.
 */
#include "game/puzzle/PuzzleBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/progression/LevelProgressionManager.h"

namespace game {
namespace {

constexpr const char* LOG_TAG = "PuzzleBuilder";

bool Contains(const std::vector<int32_t>& values, int32_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

// Static, because callers keep its address in previous and in the used list after the call
// returns.
const PuzzleLayer& PuzzleBuilder::EmptyLayer() {
  static const PuzzleLayer empty{};
  return empty;
}

PuzzleData PuzzleBuilder::BuildSquarePuzzle(int32_t maxVariance, int32_t cyclicalVariance, int32_t seed) const {
  return BuildSquarePuzzleForLevel(LevelProgressionManager::CurrentLevel(), maxVariance, cyclicalVariance, seed);
}

PuzzleData PuzzleBuilder::BuildSquarePuzzleForLevel(int32_t level, int32_t maxVariance, int32_t cyclicalVariance,
                                                    int32_t seed, std::vector<const PuzzleLayer*>* used) const {
  // -1 asks for the level's own seed, so it can't serve as a seed itself.
  if (seed == -1) seed = SeedForLevel(level);
  engine::Random::InitState(seed);

  // The upper bound is exclusive, so the base is 6 to 8 and the depth 3 to 5.
  const int32_t base = engine::Random::Range(6, 9);
  const int32_t depth = engine::Random::Range(3, 6);
  const bool oddBase = base % 2 != 0;
  int32_t evenSize = base;
  int32_t oddSize = base - 1;
  // Each floor has the parity of the size it limits. With base 7, even layers go 7, 5 and odd
  // layers stay at 6, so a size never moves to the other template list by shrinking.
  const int32_t evenFloor = oddBase ? 5 : 6;
  const int32_t oddFloor = oddBase ? 6 : 5;
  float shrinkChance = SHRINK_CHANCE;
  const PuzzleLayer* previous = &EmptyLayer();

  PuzzleData data(base, base, depth);
  data.tilePositions.reserve(static_cast<size_t>(base * base * depth));
  if (used != nullptr) used->clear();

  for (int32_t z = 0; z < depth; ++z) {
    const bool oddZ = z % 2 != 0;
    const int32_t size = oddZ ? oddSize : evenSize;
    int32_t required = -1;
    // The last layer has to bring the total to a multiple of three, as icons are dealt in triples.
    // After 40 cells the remainder is 1, so a template with remainder 2 is wanted.
    if (z == depth - 1) {
      const auto n = static_cast<int32_t>(data.tilePositions.size());
      required = n % 3 == 0 ? 0 : 3 - n % 3;
    }
    const PuzzleLayer& layer = GetSquarePuzzleLayer(*previous, z, size, required, true);
    if (used != nullptr) used->push_back(&layer);

    // The same offset on both axes centres the layer; odd layers' half-cell shift does the rest.
    const int32_t offset = (base - layer.width) / 2;
    // In base 8, a layer 6 wide moves by 1 and covers cells 1 to 6.
    for (const LayerTile& t : layer.tiles) data.tilePositions.push_back({t.x + offset, t.y + offset, z});

    if (oddZ) {
      oddSize = layer.width;
    } else {
      // Drawn after even layers only, so an odd layer uses no number here and never starts a
      // shrink.
      const float r = engine::Random::Range(0.0f, 1.0f);
      if (r < shrinkChance) {
        // Both sizes step down together: base 8 goes from 8 and 7 to 6 and 5. The chance then
        // starts afresh, whereas each even layer that doesn't shrink raises it.
        evenSize = std::max(layer.width - 2, evenFloor);
        oddSize = std::max(oddSize - 2, oddFloor);
        shrinkChance = SHRINK_CHANCE;
      } else {
        shrinkChance += SHRINK_CHANCE_STEP;
        evenSize = layer.width;
      }
    }
    previous = &layer;
  }

  data.iconVarianceCount = GetVariance(level, maxVariance, cyclicalVariance);
  return data;
}

// Up to level 15 the count climbs from 8 to at least 12; after that it swings between m and
// maxVariance in a cycle of 16 levels. With 20 and 4, m is 16: level 5 gives floor(10.67) = 10,
// level 15 gives 16, level 16 is at the bottom with 16 and level 24 at the top with 20.
int32_t PuzzleBuilder::GetVariance(int32_t levelNo, int32_t maxVariance, int32_t cyclicalVariance) {
  const int32_t m = maxVariance - cyclicalVariance;
  if (levelNo <= 15) {
    const float t = std::clamp(static_cast<float>(levelNo) / 15.0f, 0.0f, 1.0f);
    return static_cast<int32_t>(std::floor(8.0f + static_cast<float>(std::max(m, 12) - 8) * t));
  }
  const float angle = static_cast<float>(levelNo) * 3.1415927f * 0.125f;
  const float a = (1.0f - std::cos(angle)) * 0.5f * static_cast<float>(cyclicalVariance);
  // Only the swing is rounded (halves to the even neighbour): adding m first would round the sum to
  // float and lose the few ulps that decide levels 20 and 28, which sit right beside a half.
  return m + static_cast<int32_t>(std::nearbyint(a));
}

const PuzzleLayer& PuzzleBuilder::GetSquarePuzzleLayer(const PuzzleLayer& previousLayer, int32_t currentZ,
                                                       int32_t size, int32_t requiredRemainder, bool tryAgain) const {
  // Parity picks the list, and the neighbour numbers in previousLayer are looked up as indices
  // into that list. Reordering a list would therefore break those links.
  const std::vector<PuzzleLayer>& list = (size % 2 != 0 ? _oddOddLayers : _evenEvenLayers)->smartLayers;
  const bool neighboursOnly = currentZ > 0 && tryAgain;

  // Counted in two passes instead of collected, so picking a layer allocates nothing.
  const auto isCandidate = [&](size_t i) {
    const PuzzleLayer& t = list[i];
    return t.width == size && t.width == t.height &&
           (!neighboursOnly || Contains(previousLayer.alternateIndices, static_cast<int32_t>(i)));
  };
  const auto fits = [&](size_t i) {
    return requiredRemainder == -1 || static_cast<int32_t>(list[i].tiles.size() % 3) == requiredRemainder;
  };

  int32_t candidates = 0, fitting = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!isCandidate(i)) continue;
    ++candidates;
    if (fits(i)) ++fitting;
  }

  if (candidates == 0 || fitting == 0) {
    // The second attempt drops the neighbour rule but keeps size and remainder. Passing false ends
    // the recursion after one retry, and nothing has been drawn yet, so the retry leaves the
    // random sequence as it was.
    if (tryAgain) return GetSquarePuzzleLayer(previousLayer, currentZ, size, requiredRemainder, false);
    if (candidates == 0)
      engine::Log::Error(LOG_TAG, "No layers found for size " + std::to_string(size));
    else
      engine::Log::Error(LOG_TAG, "No layers found for size " + std::to_string(size) + " with remainder " +
                                      std::to_string(requiredRemainder));
    return EmptyLayer();
  }

  // One draw whatever the list length. The loop must apply the same tests as the counting pass:
  // with three fitting layers and a pick of 1, the second one is returned.
  int32_t pick = engine::Random::Range(0, fitting);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!isCandidate(i) || !fits(i)) continue;
    if (pick-- == 0) return list[i];
  }
  return EmptyLayer();  // unreachable: pick < fitting
}

}  // namespace game
