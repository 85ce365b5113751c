/*
 * Turns a parsed template document into base and smart layers, stopping at the first bad entry.
 * FromJson walks the base layers, then the smart ones, and for both kinds runs ReadSize before
 * ReadTiles, because the cell checks and the occupancy table rely on bounded dimensions. Only base
 * layers carry a symmetry, which CheckSymmetry tests once the cells are read. Each helper gets the
 * JSON pointer of its entry, so that a failure names the exact spot.
 */
#include "game/puzzle/PuzzleLayers.h"

#include <string>

#include "engine/Assets.h"

namespace game {
namespace {

// Fills width and height and rejects anything outside 1..MAX_LAYER_SIZE. Callers depend on that
// range: it keeps width * height at 225 or less and makes the parity tests on sizes yield only 0
// or 1.
void ReadSize(const engine::AssetReader& r, const nlohmann::ordered_json& obj, const std::string& ptr,
              int32_t& width, int32_t& height) {
  width = r.Int(obj, ptr, "width");
  height = r.Int(obj, ptr, "height");
  const auto bad = [](int32_t v) { return v < 1 || v > PuzzleLayers::MAX_LAYER_SIZE; };
  if (bad(width)) r.Fail(ptr + "/width", "size " + std::to_string(width) + " is outside 1.." +
                                             std::to_string(PuzzleLayers::MAX_LAYER_SIZE));
  if (bad(height)) r.Fail(ptr + "/height", "size " + std::to_string(height) + " is outside 1.." +
                                               std::to_string(PuzzleLayers::MAX_LAYER_SIZE));
}

// Cells must lie inside the layer and appear once; a duplicate would put two tiles in one cell.
std::vector<LayerTile> ReadTiles(const engine::AssetReader& r, const nlohmann::ordered_json& obj,
                                 const std::string& ptr, int32_t width, int32_t height) {
  const auto& arr = r.Array(obj, ptr, "tiles");
  std::vector<LayerTile> tiles;
  tiles.reserve(arr.size());
  // One flag per cell, row by row. The product is positive and small because ReadSize has already
  // run.
  std::vector<bool> seen(static_cast<size_t>(width * height), false);
  for (size_t i = 0; i < arr.size(); ++i) {
    const std::string tp = ptr + "/tiles/" + std::to_string(i);
    const auto& t = arr[i];
    if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || !t[1].is_number_integer())
      r.Fail(tp, "expected a cell [x, y] of two integers, got " + t.dump());
    // Read as 64-bit so the bounds test sees the real number; narrowed first, 4294967296 would
    // become 0 and pass as a valid column.
    const auto x = t[0].get<int64_t>(), y = t[1].get<int64_t>();
    if (x < 0 || y < 0 || x >= width || y >= height)
      r.Fail(tp, "cell [" + std::to_string(x) + ", " + std::to_string(y) + "] is outside the " +
                     std::to_string(width) + " x " + std::to_string(height) + " layer");
    // Row-major index: in a layer 5 wide, cell [2, 1] gets slot 1 * 5 + 2 = 7. The bounds test
    // above keeps it inside seen.
    const auto slot = static_cast<size_t>(y * width + x);
    if (seen[slot]) r.Fail(tp, "cell [" + std::to_string(x) + ", " + std::to_string(y) + "] is listed twice");
    seen[slot] = true;
    tiles.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  }
  return tiles;
}

// A linear scan is enough here, since a layer has at most 225 cells.
bool HasCell(const std::vector<LayerTile>& tiles, int32_t x, int32_t y) {
  for (const LayerTile& t : tiles)
    if (t.x == x && t.y == y) return true;
  return false;
}

// The editor mirrors every toggle, so a recorded layer always honours its rule; one that does not
// was edited by hand and is probably not what the designer meant.
void CheckSymmetry(const engine::AssetReader& r, const std::string& ptr, const PuzzleBaseLayer& layer) {
  // Dual switches on all three flags, so each of its cells needs a row mirror, a column mirror and
  // a half-turn partner.
  const bool rows = layer.symmetry == PuzzleLayerSymmetry::Vertical || layer.symmetry == PuzzleLayerSymmetry::Dual;
  const bool cols = layer.symmetry == PuzzleLayerSymmetry::Horizontal || layer.symmetry == PuzzleLayerSymmetry::Dual;
  const bool turn = layer.symmetry == PuzzleLayerSymmetry::Radial || layer.symmetry == PuzzleLayerSymmetry::Dual;
  for (size_t i = 0; i < layer.tiles.size(); ++i) {
    const LayerTile& t = layer.tiles[i];
    // In a layer 6 wide, column 1 mirrors to 6 - 1 - 1 = 4. With an odd width the middle column
    // maps to itself, so a cell there can be its own mirror.
    const int32_t mx = layer.width - 1 - t.x, my = layer.height - 1 - t.y;
    if ((rows && !HasCell(layer.tiles, t.x, my)) || (cols && !HasCell(layer.tiles, mx, t.y)) ||
        (turn && !HasCell(layer.tiles, mx, my)))
      r.Fail(ptr + "/tiles/" + std::to_string(i),
             "cell [" + std::to_string(t.x) + ", " + std::to_string(t.y) + "] has no mirror cell under symmetry " +
                 std::to_string(static_cast<int32_t>(layer.symmetry)));
  }
}

}  // namespace

PuzzleLayers PuzzleLayers::FromJson(const nlohmann::ordered_json& root, const std::string& file) {
  const engine::AssetReader r(file, root);
  if (!root.is_object()) r.Fail("", "expected an object with \"layers\" and \"smartLayers\"");
  PuzzleLayers out;

  const auto& base = r.Array(root, "", "layers");
  out.layers.reserve(base.size());
  for (size_t i = 0; i < base.size(); ++i) {
    const std::string ptr = "/layers/" + std::to_string(i);
    PuzzleBaseLayer layer;
    ReadSize(r, base[i], ptr, layer.width, layer.height);
    layer.tiles = ReadTiles(r, base[i], ptr, layer.width, layer.height);
    if (layer.tiles.empty()) r.Fail(ptr + "/tiles", "a base layer needs at least one cell");
    const int32_t sym = r.Int(base[i], ptr, "symmetry");
    // Checked before the cast, because the enum only names 0..3 and CheckSymmetry would match no
    // rule for another value and let the layer through.
    if (sym < 0 || sym > 3) r.Fail(ptr + "/symmetry", "symmetry " + std::to_string(sym) + " is not 0..3");
    layer.symmetry = static_cast<PuzzleLayerSymmetry>(sym);
    CheckSymmetry(r, ptr, layer);
    out.layers.push_back(std::move(layer));
  }

  const auto& smart = r.Array(root, "", "smartLayers");
  out.smartLayers.reserve(smart.size());
  // Smart layers are appended in document order and none is skipped, which keeps their positions
  // equal to the indices that the other asset's alternateIndices use.
  for (size_t i = 0; i < smart.size(); ++i) {
    const std::string ptr = "/smartLayers/" + std::to_string(i);
    PuzzleLayer layer;
    ReadSize(r, smart[i], ptr, layer.width, layer.height);
    layer.tiles = ReadTiles(r, smart[i], ptr, layer.width, layer.height);
    if (layer.tiles.empty()) r.Fail(ptr + "/tiles", "a template needs at least one cell");
    const auto& alt = r.Array(smart[i], ptr, "alternateIndices");
    layer.alternateIndices.reserve(alt.size());
    for (size_t k = 0; k < alt.size(); ++k) {
      if (!alt[k].is_number_integer()) r.Fail(ptr + "/alternateIndices/" + std::to_string(k), "expected an integer");
      // Kept in 64 bits until the range test is done; 4294967296 cut to 32 bits would turn into
      // index 0 and name a wrong neighbour.
      const auto v = alt[k].get<int64_t>();
      // The range against the other asset is checked when both are loaded; here only what fits an int.
      if (v < 0 || v > INT32_MAX)
        r.Fail(ptr + "/alternateIndices/" + std::to_string(k), "index " + std::to_string(v) + " is negative or too big");
      layer.alternateIndices.push_back(static_cast<int32_t>(v));
    }
    out.smartLayers.push_back(std::move(layer));
  }
  return out;
}

}  // namespace game
