#pragma once
// The two template assets the square-puzzle builder reads: even-sized layers and odd-sized layers.
// Consecutive layers of a board alternate size parity, so each asset's neighbour indices point
// into the other one. Loaded once at start; a bad asset throws engine::AssetError naming the file
// and the entry, which the program reports as one line before it stops.
#include <nlohmann/json.hpp>
#include <string>

#include "game/puzzle/PuzzleLayers.h"

namespace game {

struct PuzzleTemplateSet {
  static constexpr const char* EVEN_ASSET = "puzzles/even_even_layers.json";
  static constexpr const char* ODD_ASSET = "puzzles/odd_odd_layers.json";
  // The square sizes the builder asks for; each needs templates of all three tile-count remainders.
  static constexpr int32_t MIN_BUILT_SIZE = 5;
  static constexpr int32_t MAX_BUILT_SIZE = 8;

  PuzzleLayers evenEvenLayers;
  PuzzleLayers oddOddLayers;

  static PuzzleTemplateSet Load();
  static PuzzleTemplateSet FromJson(const nlohmann::ordered_json& evenRoot, const std::string& evenFile,
                                    const nlohmann::ordered_json& oddRoot, const std::string& oddFile);
};

}  // namespace game
