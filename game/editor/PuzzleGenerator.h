#pragma once
// The layer editor's scene controller: a 15 x 15 grid of cells of which the settings' width x
// height are shown. A press toggles the cells under the pointer and their mirrors, C clears, S
// records the layer into the template asset of its size parity (PuzzleTemplateFile). The arrow
// keys change the size and M the mirror rule; new settings clear the drawing.
//
// The grid exists from the first frame on. Cell (i, j) sits at world (i + 0.5, -(j + 0.5)): row 0 at the top, as the game shows a board's
// rows, so a layer looks here as it will on the board.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/TextRenderer.h"
#include "game/editor/EditorTile.h"
#include "game/editor/PuzzleEditorSettings.h"
#include "game/editor/PuzzleLayerGrid.h"

namespace game {

class PuzzleGenerator : public engine::Component {
 public:
  // How each cell is made: its two sprites and their tints; and, when guideSpr is set, the look of
  // the mirror axes drawn over the grid (a one-unit square, stretched into lines).
  struct TileTemplate {
    engine::Sprite enabledSpr;
    engine::Sprite disabledSpr;
    engine::Color enabledColor = engine::Color::White();
    engine::Color disabledColor = engine::Color::White();
    engine::Sprite guideSpr;
    engine::Color guideColor = engine::Color::White();
  };

  TileTemplate tileTemplate;
  PuzzleEditorSettings editorSettings;
  // The folder holding the four template assets.
  std::string templatesDir;
  // Optional: the line that tells the size, the rule and the keys.
  engine::TextRenderer* statusText = nullptr;
  // Keep the shown layer and the status line in view.
  bool fitCamera = true;

  // Makes the cells from the configured values (set between AddComponent and the first frame).
  void Start() override;
  void Update() override;

  // Toggles every shown cell that holds the world point, with its mirrors.
  void Press(engine::Vec2 world);
  void Clear();
  // Records the drawing; logs the outcome either way. False when nothing was written.
  bool Save();

  const PuzzleLayerGrid& Grid() const { return _grid; }
  const EditorTile& Tile(int32_t i, int32_t j) const;

  static engine::Vec2 CellCentre(int32_t i, int32_t j) {
    return {static_cast<float>(i) + 0.5f, -(static_cast<float>(j) + 0.5f)};
  }
  // The settings after this frame's keys: Left / Right narrow and widen, Down / Up shorten and
  // heighten (within 1..15), M takes the next mirror rule.
  static PuzzleEditorSettings AdjustSettings(PuzzleEditorSettings settings, const engine::Input& input);

 private:
  void ShowCells();
  void ShowGuides();
  void ShowStatus();
  void FitCamera();

  PuzzleLayerGrid _grid;  // holds the settings in force
  std::vector<EditorTile*> _tiles;  // [i * SIZE + j]
  engine::SpriteRenderer* _columnsAxis = nullptr;  // the line Horizontal mirrors across
  engine::SpriteRenderer* _rowsAxis = nullptr;     // the line Vertical mirrors across
  engine::SpriteRenderer* _centre = nullptr;       // the point Radial turns about
  std::string _message;
};

}  // namespace game
