#pragma once
// The values a real service keeps from one process to the next (a user property, a crash
// report's custom key, the user id), as last recorded by this desktop build: read from a small
// file beside the event log at start, written again (whole, atomically) when one changes. A
// service asked for a value it already recorded in an earlier process records nothing, as its
// backend would change nothing. A file that cannot be read is one log line and an empty start:
// the values are then recorded once more, which is never wrong, only longer.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace QIV::Services {

class KeptValues {
 public:
  static constexpr size_t MAX_FILE_BYTES = 256 * 1024;
  static constexpr size_t MAX_VALUES = 1000;  // past this, values are still recorded, only not kept

  explicit KeptValues(std::string path);
  // events.jsonl -> events.values.json
  static std::string PathBeside(const std::string& eventLogPath);

  std::optional<std::string> Get(std::string_view key) const;
  void Set(const std::string& key, const std::string& value);
  // Writes the file when a value changed since the last save; any thread.
  void SaveIfChanged();

 private:
  std::string _path;
  mutable std::mutex _mutex;
  std::map<std::string, std::string, std::less<>> _values;
  bool _changed = false;
};

}  // namespace QIV::Services
