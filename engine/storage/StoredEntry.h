#pragma once
// One row of the stored settings: a key and a value of one of three kinds. The kind names are the
// ones written in the database's `type` column and used by the save tool.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class StoredKind { Int = 0, Float = 1, String = 2 };

struct StoredEntry {
  std::string key;
  StoredKind kind = StoredKind::Int;
  int64_t intValue = 0;
  double floatValue = 0;
  std::string stringValue;

  static StoredEntry Int(std::string key, int64_t value) { return {std::move(key), StoredKind::Int, value, 0, {}}; }
  static StoredEntry Float(std::string key, double value) { return {std::move(key), StoredKind::Float, 0, value, {}}; }
  static StoredEntry String(std::string key, std::string value) {
    return {std::move(key), StoredKind::String, 0, 0, std::move(value)};
  }

  static const char* KindName(StoredKind kind) {
    switch (kind) {
      case StoredKind::Int: return "int";
      case StoredKind::Float: return "float";
      case StoredKind::String: return "string";
    }
    return "int";
  }
  static std::optional<StoredKind> ParseKind(std::string_view name) {
    if (name == "int") return StoredKind::Int;
    if (name == "float") return StoredKind::Float;
    if (name == "string") return StoredKind::String;
    return std::nullopt;
  }

  bool operator==(const StoredEntry&) const = default;
};

}  // namespace engine
