#pragma once
// The program's tools, one row each: its name, the line the program's usage shows for it, its
// flag table and how it runs. A new tool is a new row (its flags then belong in the shell
// completion and the manual page too, which the packaging test checks against --help).
#include <string>
#include <vector>

#include "app/DataPlaces.h"
#include "app/FlagTable.h"

namespace tilestack {

struct Tool {
  std::string name;      // the word after the program's name: "shape"
  std::string synopsis;  // for the program's usage, the name first
  FlagTable (*flags)();
  // args: every word but the tool's name, already checked against its table; the log level, the
  // asset folder and the data directory are set from them, and places is where --data-dir (else
  // the XDG places) says the game keeps its files.
  int (*run)(const std::vector<std::string>& args, const DataPlaces& places);
};

const std::vector<Tool>& Tools();
const Tool* FindTool(const std::string& name);
// Checks args against the tool's table (help and mistakes end here), applies the shared flags
// and runs the tool.
int RunTool(const Tool& tool, const std::vector<std::string>& args);

}  // namespace tilestack
