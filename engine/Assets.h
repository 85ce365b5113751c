#pragma once
// The one loader for the JSON assets under assets/. Errors name the file and a JSON pointer:
//   assets/catalogue.json: /allData/17/rarity: unknown rarity "Mythic"
// Loaders that validate at start throw AssetError; the program turns it into one line and exit 1.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AssetError : public std::runtime_error {
 public:
  AssetError(std::string file, std::string pointer, const std::string& message);
  const std::string& File() const { return _file; }
  const std::string& Pointer() const { return _pointer; }

 private:
  std::string _file;
  std::string _pointer;
};

class Assets {
 public:
  // The asset root; defaults to the build's asset directory, overridden by the program's flags.
  static void SetRoot(std::string dir);
  static const std::string& Root();
  static std::string PathOf(std::string_view relative);

  // Reads and parses assets/<relative>; throws AssetError naming the file on a missing file or bad JSON.
  static nlohmann::ordered_json LoadJson(std::string_view relative);
  // Same for an absolute or caller-resolved path (tests feed fixtures this way).
  static nlohmann::ordered_json LoadJsonFile(const std::string& path, const std::string& displayName);
};

// Small typed readers that throw AssetError with the member's pointer on a wrong or missing value.
class AssetReader {
 public:
  AssetReader(std::string file, const nlohmann::ordered_json& root) : _file(std::move(file)), _root(root) {}
  const nlohmann::ordered_json& Root() const { return _root; }
  const std::string& File() const { return _file; }

  const nlohmann::ordered_json& Member(const nlohmann::ordered_json& obj, const std::string& pointer,
                                       const char* name) const;
  int Int(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const;
  float Float(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const;
  bool Bool(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const;
  std::string String(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const;
  const nlohmann::ordered_json& Array(const nlohmann::ordered_json& obj, const std::string& pointer,
                                      const char* name) const;
  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const;

 private:
  std::string _file;
  const nlohmann::ordered_json& _root;
};

}  // namespace engine
