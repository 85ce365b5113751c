/*
 * Writes a layer template out as a JSON object whose keys keep the order assigned here.
 */
#include "game/puzzle/PuzzleLayer.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const PuzzleLayer& layer) {
  j = nlohmann::ordered_json::object();
  j["width"] = layer.width;
  j["height"] = layer.height;
  j["tiles"] = layer.tiles;
  j["alternateIndices"] = layer.alternateIndices;
}

}  // namespace game
