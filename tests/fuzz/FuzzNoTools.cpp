// The fuzz targets read the game's flags (the tools share their rows) but run no tool: the tool
// list, which would pull in every tool and the window backend, is empty here.
#include "app/Tools.h"

namespace tilestack {

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> none;
  return none;
}

const Tool* FindTool(const std::string&) { return nullptr; }

}  // namespace tilestack
