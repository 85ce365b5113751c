#pragma once
// `tilestack catalogue`: the icon art at a glance.
//   catalogue --screenshot FILE [--flat] [--ppu N]
//       every catalogue icon as a tile in its display colour, one artwork set per row, with its name,
//       rarity and rarity badge; above them a small stacked board shows covered and uncovered tiles.
//       --flat previews the flat-shaded fills; --ppu sets pixels per tile (default: the bake size,
//       so the PNG shows the atlas texels one to one).
// A usage error is one line and returns 2; missing fonts, a bad catalogue or an unwritable file
// return 1 after one line on stderr.
#include <string>
#include <vector>

#include "app/FlagTable.h"
#include "engine/Math.h"

namespace tilestack {

FlagTable CatalogueFlags();
int RunCatalogueTool(const std::vector<std::string>& args);

// Where the preview puts things, in image pixels (origin top-left): the picture's size and the
// square of each catalogue entry's tile face, in catalogue order.
struct CataloguePreviewLayout {
  int width = 0;
  int height = 0;
  std::vector<engine::Rect> tiles;
};
CataloguePreviewLayout CataloguePreviewLayoutFor(int entryCount, int columns, float pixelsPerUnit);

}  // namespace tilestack
