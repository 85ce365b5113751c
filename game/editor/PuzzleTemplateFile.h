#pragma once
// Records a drawn layer into the template asset of its size parity, the way the puzzle builder and
// `tilestack shape` read them:
//
//   odd x odd    odd_odd_layers.json     (read by the builder)
//   odd x even   odd_even_layers.json
//   even x odd   even_odd_layers.json
//   even x even  even_even_layers.json   (read by the builder)
//
// The layer is appended to the asset's "layers"; in the two assets the builder reads, a square
// layer is also appended to "smartLayers" with no neighbours yet, so the builder can use it at
// once (it falls back to any template of a size when a layer names no neighbour). Every other
// member and entry of the file is kept, and the file is written in the assets' own layout: one
// entry per line. A missing file is created. The new text is checked as the game would read it
// and then replaces the old file in one rename, so a failed or interrupted save never leaves a
// file the game cannot load.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "game/puzzle/PuzzleBaseLayer.h"

namespace game {

class PuzzleTemplateFile {
 public:
  static constexpr size_t MAX_FILE_BYTES = 16u << 20;
  static constexpr int MAX_DEPTH = 16;

  struct Saved {
    std::string path;
    int32_t tiles = 0;        // cells of the recorded layer
    int32_t total = 0;        // base layers in the file now
    int32_t smartIndex = -1;  // its index among the builder's templates, or -1
  };

  // The file name for a width x height layer.
  static std::string FileNameFor(int32_t width, int32_t height);
  // Appends `layer` to dir/FileNameFor(...). False with a one-line reason (naming the file) when
  // the layer has no cells, the existing file is unreadable or not a template asset, or the write
  // fails; the file is then untouched.
  static bool Append(const std::string& dir, const PuzzleBaseLayer& layer, Saved& saved, std::string& error);

  // The assets' layout: each top-level list one entry per line, entries on one line.
  static std::string Format(const nlohmann::ordered_json& root);
};

}  // namespace game
