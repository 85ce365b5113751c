#pragma once
// `tilestack shape`: lets designers judge the layer templates by the boards they make.
//   shape --level N [--variance MAX,CYCLE] [--assets DIR]
//       the level's shape layer by layer, a top view, and its PuzzleData as JSON
//   shape --levels A-B [--stats] [--variance MAX,CYCLE] [--assets DIR]
//       every level's shape, or with --stats the spread of base size, depth, tile count, icon
//       variance, template use and neighbour fallbacks over the range
// Output goes to stdout. A usage error is one line and returns 2; unusable assets return 1.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace game {
struct PuzzleData;
struct PuzzleLayer;
struct PuzzleTemplateSet;
}  // namespace game

namespace tilestack {

FlagTable ShapeFlags();
int RunShapeTool(const std::vector<std::string>& args);
// One level's shape as --level prints it (used: the template of each layer, bottom first).
void PrintShape(std::ostream& out, const game::PuzzleTemplateSet& set, int32_t level, const game::PuzzleData& p,
                const std::vector<const game::PuzzleLayer*>& used);

}  // namespace tilestack
