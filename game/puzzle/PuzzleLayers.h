#pragma once
// A template asset: the base layers the layer editor recorded, and the smart layers the builder
// stacks. A smart layer's position in smartLayers is the index other templates name as a neighbour.
//
// Reading validates everything that can be checked inside one file and throws engine::AssetError
// naming the file and the JSON pointer of the bad entry. Checks that need both assets (neighbour
// indices, size coverage) are PuzzleTemplateSet's.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/puzzle/PuzzleBaseLayer.h"
#include "game/puzzle/PuzzleLayer.h"

namespace game {

struct PuzzleLayers {
  // The layer editor's largest grid; nothing bigger is a template.
  static constexpr int32_t MAX_LAYER_SIZE = 15;

  std::vector<PuzzleBaseLayer> layers;
  std::vector<PuzzleLayer> smartLayers;

  // Reads an already parsed document; file is the name used in errors.
  static PuzzleLayers FromJson(const nlohmann::ordered_json& root, const std::string& file);
};

}  // namespace game
