#pragma once
#include <string>
#include <vector>

#include "app/Options.h"

namespace tilestack {
// tilestack autoplay --levels N [--seed S] [--strategy greedy|random]; --window shows it playing.
FlagTable AutoplayFlags();
int RunAutoplayTool(const std::vector<std::string>& args);
}  // namespace tilestack
