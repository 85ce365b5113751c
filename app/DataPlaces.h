#pragma once
// Where the game keeps what it writes, by the XDG rules: the save and identifiers are data, the
// event logs and crash.log state, the remote configuration's cache cache. --data-dir puts all of
// them in one folder, as test drivers expect.
#include <string>
#include <vector>

namespace tilestack {

struct DataPlaces {
  std::string data, state, cache;  // each empty when there is no home to put it in

  static DataPlaces In(const std::string& dir);
  // From XDG_DATA_HOME, XDG_STATE_HOME and XDG_CACHE_HOME, else under HOME, else under the
  // account's home; each only when absolute.
  static DataPlaces Default();
  static DataPlaces Default(const char* xdgData, const char* xdgState, const char* xdgCache, const char* home,
                            const std::string& accountHome);

  // An older install kept everything in the data folder: its logs and cache move to their places
  // once, each only when its new place has none yet (a move across file systems copies, then
  // removes). Returns one line per file moved or left where it was.
  std::vector<std::string> MoveOlderFiles() const;
  // Makes the state and cache folders (private to the user) when they are missing.
  bool MakeFolders(std::string& error) const;
};

}  // namespace tilestack
