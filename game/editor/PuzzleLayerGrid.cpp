/*
 * Holds the drawing and applies the mirror rule to each press. A press works out the cell's new
 * state once, then writes it to every cell in its mirror set. Recording collects the active cells
 * with the size and rule in force.
 */
#include "game/editor/PuzzleLayerGrid.h"

#include <algorithm>

namespace game {

PuzzleLayerGrid::PuzzleLayerGrid(const PuzzleEditorSettings& settings) {
  if (settings.Valid()) _settings = settings;
}

bool PuzzleLayerGrid::Apply(const PuzzleEditorSettings& settings) {
  if (!settings.Valid()) return false;
  if (settings != _settings) {
    _settings = settings;
    Clear();
  }
  return true;
}

bool PuzzleLayerGrid::IsActive(int32_t i, int32_t j) const {
  return i >= 0 && j >= 0 && i < SIZE && j < SIZE && _active[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

std::vector<LayerTile> PuzzleLayerGrid::MirrorSet(LayerTile p, const PuzzleEditorSettings& s) {
  // Mirrors can coincide, hence the duplicate check. In a 5 x 5 Dual layer, (0, 1) gives four
  // cells, adding (0, 3), (4, 1) and (4, 3); (2, 1) lies on the middle column and gives only
  // itself and (2, 3).
  std::vector<LayerTile> cells{p};
  const auto add = [&](LayerTile m) {
    if (std::find(cells.begin(), cells.end(), m) == cells.end()) cells.push_back(m);
  };
  switch (s.symmetry) {
    case PuzzleLayerSymmetry::Vertical: add(GetVerticalSymmetry(p, s.height)); break;
    case PuzzleLayerSymmetry::Horizontal: add(GetHorizontalSymmetry(p, s.width)); break;
    case PuzzleLayerSymmetry::Radial: add(GetRadialSymmetry(p, s.width, s.height)); break;
    case PuzzleLayerSymmetry::Dual:
      add(GetVerticalSymmetry(p, s.height));
      add(GetHorizontalSymmetry(p, s.width));
      add(GetRadialSymmetry(p, s.width, s.height));
      break;
  }
  return cells;
}

void PuzzleLayerGrid::Press(int32_t i, int32_t j) {
  // This check also covers the mirrors: reflecting a shown cell stays within the layer, so the
  // writes below need no bounds test.
  if (!Shown(i, j)) return;
  const bool now = !IsActive(i, j);
  for (const LayerTile& c : MirrorSet({i, j}, _settings)) _active[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)] = now;
}

void PuzzleLayerGrid::Clear() {
  for (auto& column : _active) column.fill(false);
}

std::vector<LayerTile> PuzzleLayerGrid::ActiveCells() const {
  std::vector<LayerTile> cells;
  for (int32_t i = 0; i < _settings.width; ++i)
    for (int32_t j = 0; j < _settings.height; ++j)
      if (IsActive(i, j)) cells.push_back({i, j});
  return cells;
}

PuzzleBaseLayer PuzzleLayerGrid::Record() const {
  return PuzzleBaseLayer{_settings.width, _settings.height, ActiveCells(), _settings.symmetry};
}

}  // namespace game
