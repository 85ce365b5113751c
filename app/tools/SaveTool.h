#pragma once
// `tilestack save ...`: inspect, back up and edit a player's save on the data directory.
//   list                               every entry: key, type, value (strings as JSON literals)
//   get KEY                            the value alone
//   set KEY VALUE --type T             T: int bool float string long double decimal json; the value is
//                                      checked and written in the form the game reads for that type
//   export FILE                        all entries as a JSON document ("-" for standard output); a
//                                      key or text value that is not UTF-8 goes as hex
//                                      ("key_hex", "value_hex")
//   import FILE [--replace]            checks every entry first, then writes all in one transaction
//                                      (--replace also drops entries the file does not have)
// Reading commands never change the save (a damaged file is reported, not moved). Writing commands
// refuse while a game holds the data directory. Exit status: 0 done, 1 failed, 2 usage error.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/FlagTable.h"

#include "engine/storage/StoredEntry.h"

namespace tilestack {

class SaveTool {
 public:
  static constexpr size_t MAX_KEY_BYTES = 1024;  // `set` refuses longer keys (and empty ones, control characters, non-UTF-8)

  static int Run(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out, std::ostream& err);
  static FlagTable Flags();

  // The export document's text for these entries, and the entries of such a text (every problem
  // found goes to `problems`, and then the entries are not to be written).
  static std::string ExportText(const std::vector<engine::StoredEntry>& entries);
  static std::vector<engine::StoredEntry> ReadDocument(const std::string& text, std::vector<std::string>& problems);
};

// args are the words after "save".
int RunSaveTool(const std::vector<std::string>& args, const std::string& dataDir);

}  // namespace tilestack
