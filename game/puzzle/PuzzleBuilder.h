#pragma once
// Builds a level's shape from layer templates. Everything about the shape follows from the seed
// (the level number + 4 by default) and the template assets; the generator draws are made in a
// fixed order so a level always looks the same:
//   base size, depth, then per layer one template pick and, on even layers, one shrink draw.
//
// Holds references to the two template assets; they must outlive the builder.
#include <cstdint>
#include <vector>

#include "game/board/PuzzleData.h"
#include "game/puzzle/PuzzleLayer.h"
#include "game/puzzle/PuzzleLayers.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace game {

class PuzzleBuilder {
 public:
  static constexpr float SHRINK_CHANCE = 0.4f;
  static constexpr float SHRINK_CHANCE_STEP = 0.2f;

  PuzzleBuilder(const PuzzleLayers& evenEvenLayers, const PuzzleLayers& oddOddLayers)
      : _evenEvenLayers(&evenEvenLayers), _oddOddLayers(&oddOddLayers) {}
  explicit PuzzleBuilder(const PuzzleTemplateSet& templates)
      : PuzzleBuilder(templates.evenEvenLayers, templates.oddOddLayers) {}

  // The shape of the current level (seed -1 derives the seed from it).
  PuzzleData BuildSquarePuzzle(int32_t maxVariance, int32_t cyclicalVariance, int32_t seed) const;
  // The same for a given level number, without reading the stored level: tools and benchmarks.
  // When used is given it receives the template picked for each layer, bottom first.
  PuzzleData BuildSquarePuzzleForLevel(int32_t level, int32_t maxVariance, int32_t cyclicalVariance, int32_t seed,
                                       std::vector<const PuzzleLayer*>* used = nullptr) const;

  // The level's shape seed, level + 4, wrapping past the largest 32-bit value as the product's
  // unchecked arithmetic does rather than overflowing.
  static int32_t SeedForLevel(int32_t level) {
    return static_cast<int32_t>(static_cast<uint32_t>(level) + 4u);
  }

  // Ramps from 8 icons over the first sixteen levels, then swings with a period of 16 levels
  // between maxVariance - cyclicalVariance and maxVariance.
  static int32_t GetVariance(int32_t levelNo, int32_t maxVariance, int32_t cyclicalVariance);

  // Picks a square template of the size, preferring the previous layer's named neighbours
  // (never on layer 0), with the tile-count remainder mod 3 (-1 accepts any). One integer draw on
  // success; the empty layer and an error line when the assets hold nothing that fits.
  const PuzzleLayer& GetSquarePuzzleLayer(const PuzzleLayer& previousLayer, int32_t currentZ, int32_t size,
                                          int32_t requiredRemainder, bool tryAgain) const;

  static const PuzzleLayer& EmptyLayer();

 private:
  const PuzzleLayers* _evenEvenLayers;
  const PuzzleLayers* _oddOddLayers;
};

}  // namespace game
