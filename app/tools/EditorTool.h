#pragma once
#include <string>
#include <vector>

#include "app/Options.h"

namespace tilestack {
// tilestack editor [--templates DIR] [--width W] [--height H] [--symmetry S]: the layer editor in
// a window. Draws layer templates with a mirror rule and records them into DIR (default: the
// asset folder's puzzles/), where the game and `tilestack shape --assets` read them.
// A usage error (a size outside 1..15, an unknown rule) is one line and returns 2.
FlagTable EditorFlags();
int RunEditorTool(const std::vector<std::string>& args);
}  // namespace tilestack
