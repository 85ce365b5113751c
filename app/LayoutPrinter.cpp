#include "app/LayoutPrinter.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/Scene.h"
#include "game/display/TileDisplay.h"
#include "game/play/BoardBuilder.h"

namespace tilestack {

std::string LayoutPrinter::PrintedName(const std::string& name) {
  std::string out = name.empty() ? "-" : name;
  for (char& c : out) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
  }
  return out;
}

std::string LayoutPrinter::ItemLine(const engine::LayoutItem& item, const WindowPoints& points) {
  const engine::Rect r = points.FromWorld(item.world);
  char text[160];
  std::snprintf(text, sizeof text, " at %.0f,%.0f rect %.0f,%.0f,%.0f,%.0f enabled %d",
                static_cast<double>(r.x + r.width / 2), static_cast<double>(r.y + r.height / 2),
                static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
                static_cast<double>(r.height), item.enabled ? 1 : 0);
  return item.kind + " " + PrintedName(item.name) + text;
}

void LayoutPrinter::AfterFrame(bool still, int handFullness) {
  if (_builder.HasBoard()) {
    // A tile leaving prints at once; other changes of the uncovered tiles (a dealt board's tiles
    // get their displays a moment after the board exists) once everything stands still, so a
    // driver reading "the next block after my click" still gets the one its click made.
    CollectTiles();
    bool print = _builder.BoardDisplay().size() != _printedTiles || (still && _tileLines != _printedTileLines);
    // Items only count once they stand still: a prompt puffing in would print every frame. A
    // button only turning on or off where it was printed is news at once, though: behind an
    // ad's close button the capsule machine's lights never stop, and the button's turn to
    // answer must not wait for a stillness that does not come.
    engine::LayoutReporter::Collect(_scene, _collected);
    _items.clear();
    for (const engine::LayoutItem& item : _collected) _items.push_back(ItemLine(item, _points));
    if (still) print = print || _items != _printedItems;
    else print = print || OnlyTurnedOnOrOff(_items, _printedItems);
    if (print) PrintBlock();
  }
  // Once nothing moves any more, a driver knows the screen shows the outcome of its clicks.
  if (still && !_settled) {
    std::printf("layout settled hand %d\n", handFullness);
    std::fflush(stdout);
  }
  _settled = still;
}

void LayoutPrinter::CollectTiles() {
  _tileLines.clear();
  for (const auto& [p, tile] : _builder.BoardDisplay()) {
    if (!_builder.Board().Exposed(p) || !tile.Display) continue;
    const engine::Vec2 w = _points.FromWorld(tile.Display->transform().position().XY());
    char text[96];
    std::snprintf(text, sizeof text, "tile %d,%d,%d icon %d at %.0f,%.0f", p.x, p.y, p.z, tile.Data.TileIconId,
                  static_cast<double>(w.x), static_cast<double>(w.y));
    _tileLines.emplace_back(text);
  }
}

bool LayoutPrinter::OnlyTurnedOnOrOff(const std::vector<std::string>& now, const std::vector<std::string>& printed) {
  if (now.size() != printed.size() || now == printed) return false;
  const auto place = [](const std::string& line) { return std::string_view(line).substr(0, line.rfind(" enabled ")); };
  for (size_t i = 0; i < now.size(); ++i) {
    if (place(now[i]) != place(printed[i])) return false;
  }
  return true;
}

// Uncovered tiles first, in board order, then the items in the order their objects were made.
void LayoutPrinter::PrintBlock() {
  _printedTiles = _builder.BoardDisplay().size();
  _printedItems = _items;
  _printedTileLines = _tileLines;
  std::printf("layout begin %zu\n", _printedTiles);
  for (const std::string& line : _printedTileLines) std::printf("layout %s\n", line.c_str());
  for (const std::string& line : _printedItems) std::printf("layout %s\n", line.c_str());
  std::printf("layout end\n");
  std::fflush(stdout);
}

}  // namespace tilestack
