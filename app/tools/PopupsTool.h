#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace tilestack {
// tilestack popups check [DIR]: reads every popup asset of DIR (default: the game's popups folder)
// as the game does and prints one line per error, "FILE: JSON-POINTER: message". Exit 0 when there
// is none, 1 when there is any, 2 for a bad command line.
FlagTable PopupsFlags();
int RunPopupsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
}  // namespace tilestack
