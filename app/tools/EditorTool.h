#pragma once
#include <string>
#include <vector>

#include "app/Options.h"

namespace tilestack {
// tilestack editor [--templates DIR] [--width W] [--height H] [--symmetry S]: the layer editor in
// a window. Draws layer templates with a mirror rule and records them into DIR (default: the
// asset folder's puzzles/), where the game and `tilestack shape --assets` read them.
// Usage errors (sizes outside 1..15, an unknown rule) print the usage and return 2.
int RunEditorTool(const std::vector<std::string>& args, const Options& global);
}  // namespace tilestack
