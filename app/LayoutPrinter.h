#pragma once
// --print-layout: what an outside driver needs to play through the window like a player. Lines:
//   layout begin N                          N tiles on the board
//   layout tile X,Y,Z icon I at X,Y         each uncovered tile, window point of its centre
//   layout KIND NAME at X,Y rect L,T,W,H enabled 0|1
//                                           each visible button (KIND "button") or screen, with
//                                           its centre and box in window points
//   layout end
//   layout settled hand H                   all motion has ended, H tiles in the hand
// The block is printed when the board gains or loses tiles, when what a driver may press has
// changed once nothing moves (a prompt that has finished appearing), and at once when a button
// printed only turns on or off where it is (an ad's close button over a moving screen).
#include <cstdint>
#include <string>
#include <vector>

#include "app/WindowPoints.h"
#include "engine/LayoutReporter.h"

namespace engine {
class Scene;
}
namespace game {
class BoardBuilder;
}

namespace tilestack {

class LayoutPrinter {
 public:
  LayoutPrinter(const engine::Scene& scene, const game::BoardBuilder& builder, WindowPoints points)
      : _scene(scene), _builder(builder), _points(points) {}

  // still: nothing is moving after this frame.
  void AfterFrame(bool still, int handFullness);

  // An item's name as printed and as a script's press line names it (no blanks).
  static std::string PrintedName(const std::string& name);
  // The item's line without the "layout " prefix.
  static std::string ItemLine(const engine::LayoutItem& item, const WindowPoints& points);
  // The same items in the same places, one or more of them enabled or disabled since.
  static bool OnlyTurnedOnOrOff(const std::vector<std::string>& now, const std::vector<std::string>& printed);

 private:
  void PrintBlock();
  void CollectTiles();
  const engine::Scene& _scene;
  const game::BoardBuilder& _builder;
  WindowPoints _points;
  size_t _printedTiles = SIZE_MAX;
  std::vector<std::string> _printedItems, _items;
  std::vector<std::string> _printedTileLines, _tileLines;
  std::vector<engine::LayoutItem> _collected;
  bool _settled = false;
};

}  // namespace tilestack
