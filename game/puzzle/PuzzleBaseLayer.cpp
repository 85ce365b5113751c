/*
 * Writes an editor layer as a JSON object, keys in the order assigned, symmetry as its number.
 */
#include "game/puzzle/PuzzleBaseLayer.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const PuzzleBaseLayer& layer) {
  j = nlohmann::ordered_json::object();
  j["width"] = layer.width;
  j["height"] = layer.height;
  j["tiles"] = layer.tiles;
  j["symmetry"] = static_cast<int32_t>(layer.symmetry);
}

}  // namespace game
