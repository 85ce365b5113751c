#pragma once
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace tilestack {
// tilestack events [--follow] [--service S] [--name PATTERN]: the local services' log
// (events.jsonl in the data directory, the rotated file first), one readable line per record.
FlagTable EventsFlags();
int RunEventsTool(const std::vector<std::string>& args, const std::string& dataDir);
// One record line of events.jsonl as the tool prints it; false for a line that is not a record.
bool FormatEventLine(const std::string& jsonLine, const std::string& service, const std::string& namePattern,
                     std::string& out);
}  // namespace tilestack
