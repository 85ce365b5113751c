#pragma once
// `tilestack solve`: can this deal be won, and how?
//   solve [--data-dir DIR]                the saved board and hand of a data directory
//   solve --level N --deal-seed S         the deal the game makes for level N with deal seed S
// Prints the answer, the winning taps, the states searched and the time (--json: one object).
// Exit status: 0 winnable, 3 unwinnable, 4 unknown within the budget, 2 usage error, 1 no save.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/FlagTable.h"

namespace tilestack {

class SolveTool {
 public:
  static constexpr int WINNABLE = 0;
  static constexpr int UNWINNABLE = 3;
  static constexpr int UNKNOWN = 4;

  static int Run(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                 std::ostream& err);
  static FlagTable Flags();
};

}  // namespace tilestack
