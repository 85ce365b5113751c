#include "sdk/services/KeptValues.h"

#include <cerrno>
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/storage/SafeFile.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "KeptValues";
}

KeptValues::KeptValues(std::string path) : _path(std::move(path)) {
  std::string text, why;
  if (!engine::SafeFile::ReadAll(_path, text, why, MAX_FILE_BYTES)) {
    if (errno != ENOENT) engine::Log::Warning(TAG, "cannot read " + _path + " (" + why + "); services record their values anew");
    return;
  }
  try {
    const nlohmann::ordered_json doc = engine::JsonText::Parse(text);
    if (!doc.is_object()) throw std::runtime_error("not an object");
    for (const auto& [key, value] : doc.items()) {
      if (value.is_string() && _values.size() < MAX_VALUES) _values[key] = value.get<std::string>();
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(TAG, "ignoring " + _path + " (" + e.what() + "); services record their values anew");
    _values.clear();
  }
}

std::string KeptValues::PathBeside(const std::string& eventLogPath) {
  const std::string suffix = ".jsonl";
  if (eventLogPath.size() >= suffix.size() &&
      eventLogPath.compare(eventLogPath.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return eventLogPath.substr(0, eventLogPath.size() - suffix.size()) + ".values.json";
  }
  return eventLogPath + ".values.json";
}

std::optional<std::string> KeptValues::Get(std::string_view key) const {
  std::lock_guard lock(_mutex);
  const auto at = _values.find(key);
  if (at == _values.end()) return std::nullopt;
  return at->second;
}

void KeptValues::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(_mutex);
  auto at = _values.find(key);
  if (at == _values.end()) {
    if (_values.size() >= MAX_VALUES) return;
    _values.emplace(key, value);
  } else if (at->second == value) {
    return;
  } else {
    at->second = value;
  }
  _changed = true;
}

void KeptValues::SaveIfChanged() {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  {
    std::lock_guard lock(_mutex);
    if (!_changed) return;
    _changed = false;
    for (const auto& [key, value] : _values) doc[key] = value;
  }
  std::string why;
  if (!engine::SafeFile::WriteAtomically(_path, doc.dump(), why)) {
    engine::Log::Warning(TAG, "cannot write " + _path + " (" + why + "); the next start records the values again");
  }
}

}  // namespace QIV::Services
