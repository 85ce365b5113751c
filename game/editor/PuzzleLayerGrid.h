#pragma once
// The layer editor's drawing as a plain value: a 15 x 15 grid of cells of which the settings'
// width x height are in use. A press toggles a cell and gives its mirror cells the same state, so a
// drawing that starts empty always honours its rule; changing the settings clears the grid.
#include <array>
#include <cstdint>
#include <vector>

#include "game/editor/PuzzleEditorSettings.h"
#include "game/puzzle/LayerTile.h"
#include "game/puzzle/PuzzleBaseLayer.h"

namespace game {

class PuzzleLayerGrid {
 public:
  static constexpr int32_t SIZE = PuzzleEditorSettings::MAX_SIZE;

  // Settings that are not Valid() are refused: the grid keeps the defaults.
  explicit PuzzleLayerGrid(const PuzzleEditorSettings& settings = {});

  const PuzzleEditorSettings& Settings() const { return _settings; }
  // Takes new settings and clears every cell when they differ from the ones in force. False (and
  // nothing changes) for settings that are not Valid().
  bool Apply(const PuzzleEditorSettings& settings);

  bool Shown(int32_t i, int32_t j) const { return i >= 0 && j >= 0 && i < _settings.width && j < _settings.height; }
  bool IsActive(int32_t i, int32_t j) const;
  // Toggles cell (i, j) and sets its mirrors to its new state; a cell outside the layer is ignored.
  void Press(int32_t i, int32_t j);
  void Clear();

  // The active cells inside the layer, i outer and j inner.
  std::vector<LayerTile> ActiveCells() const;
  // The layer as the template assets record it.
  PuzzleBaseLayer Record() const;

  // Mirrors of a cell of a width x height layer.
  static LayerTile GetVerticalSymmetry(LayerTile p, int32_t height) { return {p.x, height - 1 - p.y}; }
  static LayerTile GetHorizontalSymmetry(LayerTile p, int32_t width) { return {width - 1 - p.x, p.y}; }
  static LayerTile GetRadialSymmetry(LayerTile p, int32_t width, int32_t height) {
    return {width - 1 - p.x, height - 1 - p.y};
  }
  // The cells a press on p sets under the settings' rule: p first, then its mirrors, each once.
  static std::vector<LayerTile> MirrorSet(LayerTile p, const PuzzleEditorSettings& settings);

 private:
  PuzzleEditorSettings _settings;
  std::array<std::array<bool, SIZE>, SIZE> _active{};  // [i][j]
};

}  // namespace game
