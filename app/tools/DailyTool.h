#pragma once
// `tilestack daily [--date YYYY-MM-DD]`: the puzzle of the day as `shape --level` prints a level
// (its shape layer by layer, a top view, its PuzzleData), then the deal: the icon of every tile.
// The board comes from the date alone, so two machines print the same bytes for the same date.
// Without --date: the local date of the clock.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace tilestack {

FlagTable DailyFlags();
int RunDailyTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tilestack
