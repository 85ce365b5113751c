#include "engine/Assets.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/JsonText.h"
#include "engine/storage/SafeFile.h"

namespace engine {
namespace {
// Built on first call, so code running during static initialisation can already use it.
std::string& RootDir() {
  static std::string root = TILESTACK_ASSET_DIR;
  return root;
}
}  // namespace

// The base class is built first, while file and pointer are still whole; the moves into the
// members come after.
AssetError::AssetError(std::string file, std::string pointer, const std::string& message)
    : std::runtime_error(file + (pointer.empty() ? "" : ": " + pointer) + ": " + message),
      _file(std::move(file)),
      _pointer(std::move(pointer)) {}

void Assets::SetRoot(std::string dir) { RootDir() = std::move(dir); }
const std::string& Assets::Root() { return RootDir(); }
std::string Assets::PathOf(std::string_view relative) { return RootDir() + "/" + std::string(relative); }

nlohmann::ordered_json Assets::LoadJson(std::string_view relative) {
  return LoadJsonFile(PathOf(relative), "assets/" + std::string(relative));
}

nlohmann::ordered_json Assets::LoadJsonFile(const std::string& path, const std::string& displayName) {
  const JsonLimits limits;
  std::string text, why;
  if (!SafeFile::ReadAll(path, text, why, limits.maxBytes)) throw AssetError(displayName, "", why);
  try {
    return JsonText::Parse(text, limits);
  } catch (const JsonTextError& e) {
    throw AssetError(displayName, "", e.what());
  }
}

// The returned reference points into obj, so the document must outlive it. A non-object is
// reported at its own pointer, a missing member at the pointer with "/" and its name added.
const nlohmann::ordered_json& AssetReader::Member(const nlohmann::ordered_json& obj, const std::string& pointer,
                                                  const char* name) const {
  if (!obj.is_object()) Fail(pointer, "expected an object");
  auto it = obj.find(name);
  if (it == obj.end()) Fail(pointer + "/" + name, "missing");
  return *it;
}

int AssetReader::Int(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const {
  const auto& v = Member(obj, pointer, name);
  if (!v.is_number_integer()) Fail(pointer + "/" + name, "expected an integer");
  return v.get<int>();
}

float AssetReader::Float(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const {
  const auto& v = Member(obj, pointer, name);
  if (!v.is_number()) Fail(pointer + "/" + name, "expected a number");
  const double d = v.get<double>();
  // Checked as a double, because casting an out-of-range value to float is undefined: 1e39 is
  // finite but above the float maximum of about 3.4e38, so it fails.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    Fail(pointer + "/" + name, v.dump() + " is beyond a 32-bit float");
  }
  return static_cast<float>(d);
}

bool AssetReader::Bool(const nlohmann::ordered_json& obj, const std::string& pointer, const char* name) const {
  const auto& v = Member(obj, pointer, name);
  if (!v.is_boolean()) Fail(pointer + "/" + name, "expected true or false");
  return v.get<bool>();
}

std::string AssetReader::String(const nlohmann::ordered_json& obj, const std::string& pointer,
                                const char* name) const {
  const auto& v = Member(obj, pointer, name);
  if (!v.is_string()) Fail(pointer + "/" + name, "expected a string");
  return v.get<std::string>();
}

const nlohmann::ordered_json& AssetReader::Array(const nlohmann::ordered_json& obj, const std::string& pointer,
                                                 const char* name) const {
  const auto& v = Member(obj, pointer, name);
  if (!v.is_array()) Fail(pointer + "/" + name, "expected an array");
  return v;
}

void AssetReader::Fail(const std::string& pointer, const std::string& message) const {
  throw AssetError(_file, pointer, message);
}

}  // namespace engine
