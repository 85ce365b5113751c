/*
 * Turns keys and pointer presses into changes of a layer drawing, and shows the result through
 * cell objects, guide lines and a status text. The grid value owns the drawing and the settings in
 * force; the scene objects only mirror it, so each change goes to the grid first and the display
 * is refreshed from it afterwards. Start makes the objects once, and later size changes merely
 * show or hide them. Each frame applies settings before presses, then clearing, then saving, and
 * fits the camera last.
 */
#include "game/editor/PuzzleGenerator.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/editor/PuzzleTemplateFile.h"

namespace game {
namespace {

constexpr const char* kTag = "PuzzleGenerator";
constexpr int32_t N = PuzzleLayerGrid::SIZE;
constexpr float kStatusHeight = 2.4f;  // world units above the grid for the status line
constexpr float kMargin = 0.6f;

const char* SymmetryName(PuzzleLayerSymmetry s) {
  switch (s) {
    case PuzzleLayerSymmetry::Vertical: return "Vertical";
    case PuzzleLayerSymmetry::Horizontal: return "Horizontal";
    case PuzzleLayerSymmetry::Radial: return "Radial";
    case PuzzleLayerSymmetry::Dual: return "Dual";
  }
  // Reached only by a value that is none of the four rules above.
  return "?";
}

}  // namespace

void PuzzleGenerator::Start() {
  // A refused size leaves the grid on its own settings. Copying those back keeps the public
  // settings equal to the ones in force, so the first Update does not see a difference and try the
  // bad size again.
  if (!_grid.Apply(editorSettings)) {
    engine::Log::Warning(kTag, "Settings " + std::to_string(editorSettings.width) + " x " +
                                   std::to_string(editorSettings.height) + " are outside 1.." + std::to_string(N) +
                                   "; drawing " + std::to_string(_grid.Settings().width) + " x " +
                                   std::to_string(_grid.Settings().height) + " instead.");
    editorSettings = _grid.Settings();
  }
  // Every cell up to the largest size is made here, hidden or not, so resizing creates no objects.
  // The loops must run i outer and j inner, because lookups rely on that order: cell (2, 3) is
  // entry 2 * 15 + 3 = 33.
  _tiles.reserve(static_cast<size_t>(N * N));
  for (int32_t i = 0; i < N; ++i) {
    for (int32_t j = 0; j < N; ++j) {
      engine::GameObject& o = gameObject().scene().CreateObject("Cell " + std::to_string(i) + "," + std::to_string(j),
                                                                &transform());
      const engine::Vec2 c = CellCentre(i, j);
      o.transform().localPosition = {c.x, c.y, 0.5f};
      auto& sr = o.AddComponent<engine::SpriteRenderer>(tileTemplate.disabledSpr);
      sr.color = tileTemplate.disabledColor;
      auto& box = o.AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 1});
      auto& tile = o.AddComponent<EditorTile>();
      tile.enabledSpr = tileTemplate.enabledSpr;
      tile.disabledSpr = tileTemplate.disabledSpr;
      tile.sr = &sr;
      tile.boxCollider = &box;
      _tiles.push_back(&tile);
    }
  }
  // The guides are made all together or not at all, which lets ShowGuides test just one of the
  // three pointers.
  if (tileTemplate.guideSpr.Valid()) {
    const auto guide = [&](const char* name) {
      engine::GameObject& o = gameObject().scene().CreateObject(name, &transform());
      auto& sr = o.AddComponent<engine::SpriteRenderer>(tileTemplate.guideSpr);
      sr.color = tileTemplate.guideColor;
      sr.sortingOrder = 1;  // over the cells
      return &sr;
    };
    _columnsAxis = guide("Columns axis");
    _rowsAxis = guide("Rows axis");
    _centre = guide("Centre");
  }
  ShowCells();
  ShowStatus();
}

const EditorTile& PuzzleGenerator::Tile(int32_t i, int32_t j) const {
  // Indices outside the grid are clamped to the nearest edge cell, so (-1, 20) gives cell (0, 14).
  // The list must already be filled, so this may not be called before Start.
  return *_tiles[static_cast<size_t>(std::clamp(i, 0, N - 1) * N + std::clamp(j, 0, N - 1))];
}

PuzzleEditorSettings PuzzleGenerator::AdjustSettings(PuzzleEditorSettings s, const engine::Input& input) {
  using engine::Key;
  if (input.GetKeyDown(Key::Left)) s.width = std::max(1, s.width - 1);
  if (input.GetKeyDown(Key::Right)) s.width = std::min(N, s.width + 1);
  if (input.GetKeyDown(Key::Down)) s.height = std::max(1, s.height - 1);
  if (input.GetKeyDown(Key::Up)) s.height = std::min(N, s.height + 1);
  // The rules are stepped by number and wrap from 3 to 0, so the result stays in the range that
  // Valid() accepts.
  if (input.GetKeyDown(Key::M)) s.symmetry = static_cast<PuzzleLayerSymmetry>((static_cast<int32_t>(s.symmetry) + 1) % 4);
  return s;
}

void PuzzleGenerator::Update() {
  const engine::Input& input = gameObject().scene().input();
  editorSettings = AdjustSettings(editorSettings, input);
  // Comparing with the grid's copy also catches settings that other code wrote to the public
  // field, not just those changed by keys.
  if (editorSettings != _grid.Settings()) {
    if (_grid.Apply(editorSettings)) {
      _message.clear();
    } else {
      editorSettings = _grid.Settings();  // an impossible size: keep drawing the one in force
    }
    ShowCells();
    ShowStatus();
  }
  // Runs after the resize, so a press in the same frame is tested against the new size. If C and S
  // go down together, the clear comes first and the save is refused because nothing is drawn.
  if (input.GetPointerDown()) Press(gameObject().scene().camera().ScreenToWorldPoint(input.PointerPosition()));
  if (input.GetKeyDown(engine::Key::C)) Clear();
  if (input.GetKeyDown(engine::Key::S)) Save();
  if (fitCamera) FitCamera();
}

void PuzzleGenerator::Press(engine::Vec2 world) {
  // Before Start there are no cells to test, and Tile would index an empty list.
  if (_tiles.empty()) return;
  bool any = false;
  for (int32_t i = 0; i < _grid.Settings().width; ++i) {
    for (int32_t j = 0; j < _grid.Settings().height; ++j) {
      if (!Tile(i, j).Pressed(world)) continue;
      _grid.Press(i, j);
      any = true;
    }
  }
  if (!any) return;
  ShowCells();
  ShowStatus();
}

void PuzzleGenerator::Clear() {
  _grid.Clear();
  _message.clear();
  ShowCells();
  ShowStatus();
}

bool PuzzleGenerator::Save() {
  PuzzleTemplateFile::Saved saved;
  std::string error;
  // Saving leaves the drawing as it is, so a second S appends the same layer again. The message
  // stays in the status line until new settings, a clear or another save replaces it.
  const bool ok = PuzzleTemplateFile::Append(templatesDir, _grid.Record(), saved, error);
  if (ok) {
    engine::Log::Info(kTag, "Saved " + std::to_string(saved.tiles) + " tiles to " + saved.path + " - (" +
                                std::to_string(saved.total) + " total of this kind)");
    _message = "saved (" + std::to_string(saved.total) + " of this kind)";
    if (saved.smartIndex >= 0)
      engine::Log::Info(kTag, "The builder can use it as template #" + std::to_string(saved.smartIndex) +
                                  " (it names no neighbours yet).");
  } else {
    engine::Log::Error(kTag, "Not saved: " + error);
    _message = "not saved (see the log)";
  }
  ShowStatus();
  return ok;
}

void PuzzleGenerator::ShowCells() {
  if (_tiles.empty()) return;
  ShowGuides();
  for (int32_t i = 0; i < N; ++i) {
    for (int32_t j = 0; j < N; ++j) {
      EditorTile& tile = *_tiles[static_cast<size_t>(i * N + j)];
      // Visits the whole grid, not just the layer in use, so that cells left outside by a smaller
      // size are hidden.
      tile.gameObject().SetActive(_grid.Shown(i, j));
      tile.SetActive(_grid.IsActive(i, j));
      tile.sr->color = tile.IsActive() ? tileTemplate.enabledColor : tileTemplate.disabledColor;
    }
  }
}

void PuzzleGenerator::ShowGuides() {
  if (!_centre) return;
  const PuzzleEditorSettings& s = _grid.Settings();
  const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // The layer spans 0 to w across and 0 to -h down, so its middle is (w / 2, -h / 2): (2.5, -2.5)
  // for 5 x 5. All three guides are centred there, and the lines are stretched past the layer by
  // the overhang at both ends, to 5.6 units in this case.
  const engine::Vec3 middle{w / 2, -h / 2, 0.4f};
  const bool columns = s.symmetry == PuzzleLayerSymmetry::Horizontal || s.symmetry == PuzzleLayerSymmetry::Dual;
  const bool rows = s.symmetry == PuzzleLayerSymmetry::Vertical || s.symmetry == PuzzleLayerSymmetry::Dual;
  constexpr float thickness = 0.05f, overhang = 0.3f;
  _columnsAxis->gameObject().SetActive(columns);
  _columnsAxis->transform().localPosition = middle;
  _columnsAxis->transform().localScale = {thickness, h + 2 * overhang, 1};
  _rowsAxis->gameObject().SetActive(rows);
  _rowsAxis->transform().localPosition = middle;
  _rowsAxis->transform().localScale = {w + 2 * overhang, thickness, 1};
  // The point is shown for Radial and for Dual, since Dual includes the half turn along with both
  // mirrors.
  _centre->gameObject().SetActive(s.symmetry != PuzzleLayerSymmetry::Vertical &&
                                  s.symmetry != PuzzleLayerSymmetry::Horizontal);
  _centre->transform().localPosition = middle;
  _centre->transform().localScale = {0.22f, 0.22f, 1};
}

void PuzzleGenerator::ShowStatus() {
  if (!statusText) return;
  const PuzzleEditorSettings& s = _grid.Settings();
  // The second line names the asset that S would write to, which changes with the parity of the
  // size: 5 x 5 shows odd_odd_layers.json.
  std::string text = "<b>" + std::to_string(s.width) + " x " + std::to_string(s.height) + "  " +
                     SymmetryName(s.symmetry) + "  " + std::to_string(_grid.ActiveCells().size()) + " tiles</b>\n" +
                     PuzzleTemplateFile::FileNameFor(s.width, s.height);
  if (!_message.empty()) text += ", " + _message;
  text += "\n<size=80%>click toggles  C clears  S saves  arrows resize  M mirror rule</size>";
  statusText->text = text;
}

void PuzzleGenerator::FitCamera() {
  engine::Camera& camera = gameObject().scene().camera();
  const auto w = static_cast<float>(_grid.Settings().width), h = static_cast<float>(_grid.Settings().height);
  // The floor keeps the division below from blowing up when the view has almost no width.
  const float aspect = std::max(0.1f, camera.Aspect());
  // Both halves are needed, and the larger one wins. For 5 x 5 the height asks for (5 + 2.4 + 1.2)
  // / 2 = 4.3 and the width for (9 + 1.2) / 2 = 5.1. At aspect 1 the size is therefore 5.1; at
  // aspect 2 the width needs only 2.55, so the size is 4.3.
  const float halfHeight = (h + kStatusHeight + 2 * kMargin) / 2;
  const float halfWidth = (std::max(w, 9.0f) + 2 * kMargin) / 2;  // room for the status line's width
  camera.orthographicSize = std::max(halfHeight, halfWidth / aspect);
  // Halfway between the top of the status area at 2.4 and the bottom row's edge at -h: -1.3 for a
  // height of 5.
  camera.position = {w / 2, (kStatusHeight - h) / 2};
  if (statusText) {
    statusText->gameObject().transform().localPosition = {w / 2, kStatusHeight / 2 + kMargin / 2, 0};
    statusText->maxWidth = 2 * camera.orthographicSize * aspect - kMargin;
  }
}

}  // namespace game
