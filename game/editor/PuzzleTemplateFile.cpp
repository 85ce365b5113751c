#include "game/editor/PuzzleTemplateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/Assets.h"
#include "engine/storage/SafeFile.h"
#include "game/puzzle/PuzzleLayers.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Writes on one line, and replaces invalid UTF-8 instead of throwing, so an odd string in an old
// entry cannot abort a save.
std::string Dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Cells read best tight ([[0,0],[1,0]]), other lists and members spaced.
std::string Compact(const Json& v) {
  std::string out;
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      if (!first) out += ", ";
      first = false;
      out += Dump(Json(key));
      out += ": ";
      out += Compact(value);
    }
    out += '}';
  } else if (v.is_array()) {
    // A list counts as cells only if it is not empty and every element is itself a list. So
    // [[0,0],[1,0]] is written tight, while a plain list of numbers gets a space after each comma.
    bool cells = !v.empty();
    for (const auto& e : v) cells = cells && e.is_array();
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += cells ? "," : ", ";
      out += cells ? Dump(v[i]) : Compact(v[i]);
    }
    out += ']';
  } else {
    out += Dump(v);
  }
  return out;
}

bool IsBuilderAsset(const std::string& fileName) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
  const auto base = [](std::string_view asset) { return std::string(asset.substr(asset.rfind('/') + 1)); };
  return fileName == base(PuzzleTemplateSet::EVEN_ASSET) || fileName == base(PuzzleTemplateSet::ODD_ASSET);
}

Json CellsJson(const PuzzleBaseLayer& layer) {
  Json cells = Json::array();
  for (const LayerTile& t : layer.tiles) cells.push_back(Json::array({t.x, t.y}));
  return cells;
}

// The existing file, or an empty asset when there is none. False with a reason otherwise.
bool ReadExisting(const std::string& path, Json& root, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    root = Json::object();
    root["layers"] = Json::array();
    root["smartLayers"] = Json::array();
    return true;
  }
  std::string text, why;
  if (!engine::SafeFile::ReadAll(path, text, why, PuzzleTemplateFile::MAX_FILE_BYTES)) return error = why, false;
  try {
    const Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t, Json&) {
      if (depth > PuzzleTemplateFile::MAX_DEPTH) throw std::runtime_error("nested too deeply");
      return true;
    };
    root = Json::parse(text, depthCheck);
  } catch (const std::exception& e) {
    return error = path + ": not readable as JSON: " + e.what(), false;
  }
  return true;
}

bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string temp = path + ".tmp-" + std::to_string(getpid());
  // A fresh file: whatever was left at the name, a link included, is removed rather than written through.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return error = temp + ": cannot write: " + std::strerror(errno), false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == text.size() && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write: " + std::strerror(written ? errno : savedErrno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string PuzzleTemplateFile::FileNameFor(int32_t width, int32_t height) {
  // Width comes first: 4 x 5 gives even_odd_layers.json and 5 x 4 gives odd_even_layers.json.
  const auto parity = [](int32_t v) { return v % 2 != 0 ? "odd" : "even"; };
  return std::string(parity(width)) + "_" + parity(height) + "_layers.json";
}

std::string PuzzleTemplateFile::Format(const Json& root) {
  if (!root.is_object() || root.empty()) return Compact(root) + "\n";
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : root.items()) {
    if (!first) out += ",\n";
    first = false;
    out += "  " + Dump(Json(key)) + ": ";
    // Each element of a top-level list gets its own line, so an appended layer shows up as one
    // added line in a text comparison, plus a comma on the line before it.
    if (value.is_array() && !value.empty()) {
      out += "[\n";
      for (size_t i = 0; i < value.size(); ++i) {
        out += "    " + Compact(value[i]);
        out += i + 1 < value.size() ? ",\n" : "\n";
      }
      out += "  ]";
    } else {
      out += Compact(value);
    }
  }
  out += "\n}\n";
  return out;
}

bool PuzzleTemplateFile::Append(const std::string& dir, const PuzzleBaseLayer& layer, Saved& saved,
                                std::string& error) {
  const std::string name = FileNameFor(layer.width, layer.height);
  const std::string path = (std::filesystem::path(dir) / name).string();
  if (layer.tiles.empty()) return error = "nothing drawn: no layer saved to " + path, false;

  Json root;
  if (!ReadExisting(path, root, error)) return false;
  // Membership is tested before indexing, because indexing a missing key on a mutable object would
  // insert it.
  if (!root.is_object() || !root.contains("layers") || !root["layers"].is_array() || !root.contains("smartLayers") ||
      !root["smartLayers"].is_array())
    return error = path + ": not a template asset (needs the lists \"layers\" and \"smartLayers\"); left as it is",
           false;

  Json base = Json::object();
  base["width"] = layer.width;
  base["height"] = layer.height;
  base["tiles"] = CellsJson(layer);
  base["symmetry"] = static_cast<int32_t>(layer.symmetry);
  root["layers"].push_back(base);
  int32_t smartIndex = -1;
  // Only square layers in one of the builder's assets get a second entry. Its index is the list's
  // length before the push, so with three smart layers present the new one is 3; otherwise the
  // index stays -1.
  if (IsBuilderAsset(name) && layer.width == layer.height) {
    Json smart = Json::object();
    smart["width"] = layer.width;
    smart["height"] = layer.height;
    smart["tiles"] = CellsJson(layer);
    smart["alternateIndices"] = Json::array();
    smartIndex = static_cast<int32_t>(root["smartLayers"].size());
    root["smartLayers"].push_back(smart);
  }

  // The file must read back as the game reads it, old entries included.
  try {
    (void)PuzzleLayers::FromJson(root, path);
  } catch (const engine::AssetError& e) {
    return error = std::string(e.what()) + "; " + path + " left as it is", false;
  }

  std::error_code ec;
  // The error code is not examined here; if the folder is still absent, opening the temporary file
  // fails and reports it.
  std::filesystem::create_directories(dir, ec);
  if (!WriteAtomically(path, Format(root), error)) return false;
  // The result is filled in only after the file is in place, so a failed call leaves the caller's
  // record unchanged.
  saved.path = path;
  saved.tiles = static_cast<int32_t>(layer.tiles.size());
  saved.total = static_cast<int32_t>(root["layers"].size());
  saved.smartIndex = smartIndex;
  return true;
}

}  // namespace game
