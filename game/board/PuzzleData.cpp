/*
 * Shuffles a level's tile positions and converts the level to and from JSON. Shuffling changes the
 * order alone, not which cells are used.
 */
#include "game/board/PuzzleData.h"

#include <utility>

#include "engine/RandomSource.h"

namespace game {

void PuzzleData::Shuffle() { Shuffle(engine::SharedRandom()); }

void PuzzleData::Shuffle(engine::RandomSource& random) {
  const auto count = static_cast<int32_t>(tilePositions.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int32_t i = 0; i < count; ++i) {
      // The partner comes from the whole list and may be i itself. Each pass draws once per entry,
      // so 60 tiles use 180 draws from the generator.
      const int32_t j = random.Range(0, count);
      std::swap(tilePositions[static_cast<size_t>(i)], tilePositions[static_cast<size_t>(j)]);
    }
  }
}

void to_json(nlohmann::ordered_json& j, const PuzzleData& data) {
  j = nlohmann::ordered_json::object();
  j["baseLayerWidth"] = data.baseLayerWidth;
  j["baseLayerHeight"] = data.baseLayerHeight;
  j["maxDepth"] = data.maxDepth;
  j["iconVarianceCount"] = data.iconVarianceCount;
  j["tilePositions"] = data.tilePositions;
}

// Every member is required: at() throws on an absent one, after earlier members have already been
// stored.
void from_json(const nlohmann::ordered_json& j, PuzzleData& data) {
  data.baseLayerWidth = j.at("baseLayerWidth").get<int32_t>();
  data.baseLayerHeight = j.at("baseLayerHeight").get<int32_t>();
  data.maxDepth = j.at("maxDepth").get<int32_t>();
  data.iconVarianceCount = j.at("iconVarianceCount").get<int32_t>();
  data.tilePositions = j.at("tilePositions").get<std::vector<BoardPosition>>();
}

}  // namespace game
