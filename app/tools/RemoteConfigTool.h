#pragma once
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace tilestack {
// tilestack remote-config serve DIR [--port P] [--delay S] [--status CODE]: serves DIR's files
// on 127.0.0.1 until interrupted (see RemoteConfigServer).
FlagTable RemoteConfigFlags();
int RunRemoteConfigTool(const std::vector<std::string>& args);
}  // namespace tilestack
