#include "app/tools/SaveTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/Options.h"
#include "engine/JsonText.h"
#include "engine/storage/DataDirLock.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/saving/NumberText.h"

namespace tilestack {
namespace {

using engine::StoredEntry;
using engine::StoredKind;
using engine::StoredSettings;
using QIV::Saving::NumberText;
using Json = nlohmann::ordered_json;

constexpr const char* EXPORT_FORMAT = "tilestack-save";
// ReadExport accepts this number and no other, so raising it makes documents exported earlier
// unreadable unless the check there learns the old number too.
constexpr int EXPORT_VERSION = 1;

// Not derived from std::exception, so the handlers for that type in this code let it pass through
// to Run.
struct UsageError {
  std::string why;
};

std::string FloatText(double v) {
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Strings come out as quoted JSON, so a tab or line break inside a value is escaped and cannot
// break the columns of the list. Bytes that are not UTF-8 are shown as replacement characters,
// where the default handler would throw; this text is for reading, not for restoring.
std::string Shown(const StoredEntry& e) {
  switch (e.kind) {
    case StoredKind::Int: return std::to_string(e.intValue);
    case StoredKind::Float: return FloatText(e.floatValue);
    case StoredKind::String: return Json(e.stringValue).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return {};
}

// Gives the string's own bytes without quotes or escapes, so the output of get can be used as it
// is; numbers look the same as in the list.
std::string Raw(const StoredEntry& e) { return e.kind == StoredKind::String ? e.stringValue : Shown(e); }

// dump checks the encoding as it writes and throws type_error on a bad byte, so the conversion
// serves as the test and its text is dropped.
bool IsUtf8(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

// Text that is not UTF-8 cannot be a JSON string; the export carries its bytes as hex instead.
std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // The high half comes first: byte 0xC3 gives 0xC3 >> 4 = 12, "c", and 0xC3 & 0xf = 3, "3".
    out += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
    out += digits[static_cast<unsigned char>(c) & 0xf];
  }
  return out;
}

// Reverses ToHex and also takes capital digits: "c3" gives 12 * 16 + 3 = 195. An odd length or any
// other character yields nullopt, while an empty text is valid and yields no bytes.
std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// A float entry holds what SaveFloat stores: a 32-bit float. A number that becomes infinite or
// zero on the way does not fit.
bool FitsFloat(double v) {
  // 1e39 turns infinite and 1e-50 turns into 0, so both are refused. Infinity and 0 pass as
  // themselves, and 0.1 passes although it is rounded.
  const float f = static_cast<float>(v);
  return std::isinf(v) == std::isinf(f) && (v == 0 || f != 0);
}

// The entry the game would have written for `value` saved as `type`, or why it cannot be one.
std::optional<StoredEntry> EntryFor(const std::string& key, const std::string& type, const std::string& value,
                                    std::string& why) {
  if (type == "string") return StoredEntry::String(key, value);
  if (type == "int") {
    const auto v = NumberText::ParseLong(value);
    // The text is parsed as 64 bits and then held against the 32-bit limits, so 2147483648 is
    // refused rather than wrapped.
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
      why = "\"" + value + "\" is not a 32-bit whole number";
      return std::nullopt;
    }
    return StoredEntry::Int(key, *v);
  }
  // The store has no kind for bool: the entry becomes the int 1 or 0 and is listed as an int.
  if (type == "bool") {
    if (value == "true" || value == "1") return StoredEntry::Int(key, 1);
    if (value == "false" || value == "0") return StoredEntry::Int(key, 0);
    why = "\"" + value + "\" is not true, false, 1 or 0";
    return std::nullopt;
  }
  if (type == "float") {
    const auto v = NumberText::ParseDouble(value);
    // JSON has no NaN and the library writes it as null, which ReadExport would refuse, so it is
    // kept out of float entries here.
    if (!v || std::isnan(*v)) {
      why = "\"" + value + "\" is not a number";
      return std::nullopt;
    }
    if (!FitsFloat(*v)) {
      why = "\"" + value + "\" does not fit a 32-bit float";
      return std::nullopt;
    }
    return StoredEntry::Float(key, static_cast<double>(static_cast<float>(*v)));  // as SaveFloat stores it
  }
  if (type == "long") {
    const auto v = NumberText::ParseLong(value);
    if (!v) {
      why = "\"" + value + "\" is not a 64-bit whole number";
      return std::nullopt;
    }
    // Long, double, decimal and json values are stored as string entries. The text is formatted
    // anew from the parsed value, so the entry holds the formatter's spelling and not the one
    // typed on the command line.
    return StoredEntry::String(key, NumberText::FormatLong(*v));
  }
  if (type == "double") {
    const auto v = NumberText::ParseDouble(value);
    if (!v) {
      why = "\"" + value + "\" is not a number";
      return std::nullopt;
    }
    return StoredEntry::String(key, NumberText::FormatDouble(*v));
  }
  if (type == "decimal") {
    const auto v = NumberText::ParseDecimal(value);
    if (!v) {
      why = "\"" + value + "\" is not a number";
      return std::nullopt;
    }
    return StoredEntry::String(key, NumberText::FormatDecimal(*v));
  }
  if (type == "json") {
    try {
      // Parsing checks the text, and dump without an indent stores it in compact form, free of the
      // spaces and line breaks around its members.
      return StoredEntry::String(key, engine::JsonText::Parse(value).dump());
    } catch (const std::exception& e) {
      why = e.what();
      return std::nullopt;
    }
  }
  // Thrown instead of reported through why, because a wrong type is a mistake in the command and
  // not in the value. Set relies on this for its early check.
  throw UsageError{"unknown type \"" + type + "\""};
}

// Entries of an export document; every problem is collected so one run reports them all.
std::vector<StoredEntry> ReadExport(const Json& doc, std::vector<std::string>& problems) {
  std::vector<StoredEntry> entries;
  // Members are looked at only after their JSON type is known: a typed read of the wrong type throws.
  const auto member = [&](const char* name) -> const Json* {
    const auto it = doc.is_object() ? doc.find(name) : doc.end();
    return doc.is_object() && it != doc.end() ? &*it : nullptr;
  };
  const Json* format = member("format");
  const Json* list = member("entries");
  if (!format || !format->is_string() || format->get<std::string>() != EXPORT_FORMAT || !list || !list->is_array()) {
    problems.push_back(std::string("not a ") + EXPORT_FORMAT + " document (expected {\"format\": \"" + EXPORT_FORMAT +
                       "\", \"entries\": [...]})");
    return entries;
  }
  const Json* version = member("version");
  if (!version || !version->is_number_integer() || *version != EXPORT_VERSION) {
    problems.push_back("unsupported version " + (version ? version->dump() : std::string("(missing)")));
    return entries;
  }
  std::set<std::string> seen;
  size_t index = 0;
  for (const Json& item : *list) {
    const std::string where = "entry " + std::to_string(index++);
    // A key that is not UTF-8 travels as "key_hex", as such a value does as "value_hex".
    const bool keyHex = item.is_object() && item.contains("key_hex");
    const auto hexKey = keyHex && item["key_hex"].is_string() ? FromHex(item["key_hex"].get<std::string>()) : std::nullopt;
    if (!item.is_object() || item.contains("key") == keyHex || (!keyHex && !item["key"].is_string()) ||
        (keyHex && !hexKey) || !item.contains("type") || !item["type"].is_string() ||
        item.contains("value") == item.contains("value_hex")) {
      problems.push_back(where + ": needs \"key\" (text) or \"key_hex\", \"type\" and one of \"value\" or \"value_hex\"");
      continue;
    }
    const std::string key = keyHex ? *hexKey : item["key"].get<std::string>();
    const std::string label = where + " (\"" + key + "\")";
    if (!seen.insert(key).second) {
      problems.push_back(label + ": the key appears twice");
      continue;
    }
    const auto kind = StoredEntry::ParseKind(item["type"].get<std::string>());
    if (kind == StoredKind::String && item.contains("value_hex")) {
      const Json& hex = item["value_hex"];
      const auto bytes = hex.is_string() ? FromHex(hex.get<std::string>()) : std::nullopt;
      if (!bytes) {
        problems.push_back(label + ": \"value_hex\" must be text of hex digit pairs");
      } else {
        entries.push_back(StoredEntry::String(key, *bytes));
      }
      continue;
    }
    if (!item.contains("value")) {
      problems.push_back(label + ": \"value_hex\" is only for string entries");
      continue;
    }
    const Json& value = item["value"];
    if (!kind) {
      problems.push_back(label + ": type must be int, float or string");
    } else if (*kind == StoredKind::Int) {
      if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          value.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
          (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))) {
        problems.push_back(label + ": an int value must be a 32-bit whole number");
      } else {
        entries.push_back(StoredEntry::Int(key, value.get<int64_t>()));
      }
    } else if (*kind == StoredKind::Float) {
      if (value.is_number() && (!std::isfinite(value.get<double>()) || !FitsFloat(value.get<double>()))) {
        problems.push_back(label + ": " + value.dump() + " does not fit a 32-bit float");
      } else if (value.is_number()) {
        entries.push_back(StoredEntry::Float(key, value.get<double>()));
      } else if (value == "Infinity" || value == "-Infinity") {
        entries.push_back(StoredEntry::Float(key, value == "Infinity" ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity()));
      } else {
        problems.push_back(label + ": a float value must be a number");
      }
    } else if (!value.is_string()) {
      problems.push_back(label + ": a string value must be JSON text");
    } else {
      entries.push_back(StoredEntry::String(key, value.get<std::string>()));
    }
  }
  return entries;
}

Json ExportDocument(const std::vector<StoredEntry>& entries) {
  Json doc = {{"format", EXPORT_FORMAT}, {"version", EXPORT_VERSION}, {"entries", Json::array()}};
  for (const StoredEntry& e : entries) {
    // Every key the store holds is exported, so a backup is always possible; one that is not
    // UTF-8 (only a hand edit or an older version makes one) cannot be JSON text and goes as hex.
    Json item = IsUtf8(e.key) ? Json{{"key", e.key}} : Json{{"key_hex", ToHex(e.key)}};
    item["type"] = StoredEntry::KindName(e.kind);
    switch (e.kind) {
      case StoredKind::Int: item["value"] = e.intValue; break;
      case StoredKind::Float:
        item["value"] = std::isinf(e.floatValue) ? Json(FloatText(e.floatValue)) : Json(e.floatValue);
        break;
      case StoredKind::String:
        if (IsUtf8(e.stringValue)) {
          item["value"] = e.stringValue;
        } else {
          item["value_hex"] = ToHex(e.stringValue);
        }
        break;
    }
    doc["entries"].push_back(std::move(item));
  }
  return doc;
}

class Session {
 public:
  Session(const std::string& dataDir, std::ostream& err) : _dir(dataDir), _err(err) {}

  // Inspection: never creates, moves or locks anything; a game may be running.
  StoredSettings* OpenForReading() {
    // An unavailable store can mean two things, told apart below: there is no save file yet, which
    // counts as an empty save, or there is one that cannot be read, which is an error.
    _store = StoredSettings::Open(_dir, {.readOnly = true});
    if (_store->IsAvailable()) return _store.get();
    if (!std::filesystem::exists(_dir / StoredSettings::FILE_NAME)) {
      _err << "no save yet in " << _dir.string() << "\n";
      return _store.get();  // empty: lists nothing, finds nothing
    }
    _err << "cannot read the save: " << _store->Report().error << "\n";
    return nullptr;
  }

  // What the key holds now, without creating or locking anything.
  std::optional<StoredEntry> Peek(const std::string& key) {
    // Uses a store of its own that is gone when the call returns, so _store stays untouched for
    // the open that follows.
    return StoredSettings::Open(_dir, {.readOnly = true})->Get(key);
  }

  // Editing: only while no game holds the directory, else the game's cached values would
  // overwrite the edit on its next save.
  StoredSettings* OpenForWriting() {
    // A mistyped --data-dir must not become a new directory tree: only the game makes its own.
    std::error_code ec;
    if (!std::filesystem::is_directory(_dir, ec)) {
      _err << "no data directory " << _dir.string() << " (the game makes it when it first starts)\n";
      return nullptr;
    }
    _lock = engine::DataDirLock::Acquire(_dir);
    if (!_lock.Held()) {
      _err << _lock.Message() << "\n";
      return nullptr;
    }
    _store = StoredSettings::Open(_dir);
    for (const auto& moved : _store->Report().movedAside) {
      _err << "the save was damaged (" << _store->Report().error << "); kept it as " << moved.string() << "\n";
    }
    if (!_store->IsAvailable()) {
      _err << "cannot open the save: " << _store->Report().error << "\n";
      return nullptr;
    }
    return _store.get();
  }

 private:
  std::filesystem::path _dir;
  std::ostream& _err;
  // Declared before _store, so it is destroyed after it and the directory stays locked until the
  // store is gone.
  engine::DataDirLock _lock;
  std::unique_ptr<StoredSettings> _store;
};

int List(Session& session, std::ostream& out) {
  StoredSettings* s = session.OpenForReading();
  if (!s) return 1;
  // A missing save gives no lines and exit code 0; an unreadable one has already returned 1 above.
  for (const StoredEntry& e : s->All()) out << e.key << '\t' << StoredEntry::KindName(e.kind) << '\t' << Shown(e) << '\n';
  return 0;
}

int Get(Session& session, const std::string& key, std::ostream& out, std::ostream& err) {
  StoredSettings* s = session.OpenForReading();
  if (!s) return 1;
  const auto e = s->Get(key);
  if (!e) {
    err << "no entry \"" << key << "\"\n";
    return 1;
  }
  out << Raw(*e) << '\n';
  return 0;
}

// Why a key cannot be set, or empty. Keys are the game's names: short UTF-8 text on one line.
std::string KeyProblem(const std::string& key) {
  if (key.empty()) return "the key is empty";
  if (key.size() > SaveTool::MAX_KEY_BYTES) {
    return "the key is " + std::to_string(key.size()) + " bytes long; at most " + std::to_string(SaveTool::MAX_KEY_BYTES);
  }
  if (!IsUtf8(key)) return "the key is not UTF-8 text";
  for (const char c : key) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "the key holds a control character (a newline or a tab)";
  }
  return {};
}

int Set(Session& session, const std::string& key, const std::string& value, std::optional<std::string> type,
        std::ostream& out, std::ostream& err) {
  if (const std::string problem = KeyProblem(key); !problem.empty()) {
    err << "not saved: " << problem << "\n";
    return 1;
  }
  if (type) {
    std::string ignored;
    EntryFor(key, *type, "", ignored);  // an unknown type is a usage error before anything is opened
  }
  if (!type) {
    const auto existing = session.Peek(key);
    if (!existing) throw UsageError{"\"" + key + "\" is new: say its type with --type"};
    type = StoredEntry::KindName(existing->kind);
  }
  StoredSettings* s = session.OpenForWriting();
  if (!s) return 1;
  std::string why;
  const auto entry = EntryFor(key, *type, value, why);
  if (!entry) {
    err << "not saved: " << why << "\n";
    return 1;
  }
  if (!s->WriteAll({*entry}, false)) {
    err << "not saved: " << s->LastError() << "\n";
    return 1;
  }
  out << key << '\t' << StoredEntry::KindName(entry->kind) << '\t' << Shown(*entry) << '\n';
  return 0;
}

int Export(Session& session, const std::string& file, std::ostream& out, std::ostream& err) {
  StoredSettings* s = session.OpenForReading();
  if (!s) return 1;
  const std::vector<StoredEntry> entries = s->All();
  std::string text;
  try {
    text = SaveTool::ExportText(entries);
  } catch (const std::exception& e) {
    err << "nothing exported: " << e.what() << "\n";
    return 1;
  }
  if (file == "-") {
    out << text;
    return 0;
  }
  // Written beside the target and renamed, so an interrupted export never leaves half a backup.
  const std::filesystem::path target(file);
  std::string why;
  if (!engine::SafeFile::WriteAtomically(target.string(), text, why)) {
    err << why << "\n";
    return 1;
  }
  out << "exported " << entries.size() << " entries to " << target.string() << "\n";
  return 0;
}

int Import(Session& session, const std::string& file, bool replace, std::ostream& out, std::ostream& err) {
  const engine::JsonLimits limits;
  std::string content, why;
  if (!engine::SafeFile::ReadAll(file, content, why, limits.maxBytes)) {
    err << why << "; nothing imported\n";
    return 1;
  }
  std::vector<std::string> problems;
  const std::vector<StoredEntry> entries = SaveTool::ReadDocument(content, problems);
  if (!problems.empty()) {
    for (const auto& p : problems) err << file << ": " << p << "\n";
    err << "nothing imported\n";
    return 1;
  }
  StoredSettings* s = session.OpenForWriting();
  if (!s) return 1;
  if (!s->WriteAll(entries, replace)) {
    err << "nothing imported: " << s->LastError() << "\n";
    return 1;
  }
  out << "imported " << entries.size() << " entries" << (replace ? " (replacing the save)" : "") << "\n";
  return 0;
}

}  // namespace

std::string SaveTool::ExportText(const std::vector<StoredEntry>& entries) {
  // Strings that are not UTF-8 were moved to "value_hex", so nothing here needs replacing.
  return ExportDocument(entries).dump(2) + "\n";
}

// Text that does not parse is reported as a problem like the others, so callers test problems and
// not the result: an export of an empty save also returns no entries, but without a problem.
std::vector<StoredEntry> SaveTool::ReadDocument(const std::string& text, std::vector<std::string>& problems) {
  Json doc;
  try {
    doc = engine::JsonText::Parse(text);
  } catch (const std::exception& e) {
    problems.push_back(e.what());
    return {};
  }
  return ReadExport(doc, problems);
}

FlagTable SaveTool::Flags() {
  FlagTable t("tilestack save");
  t.Usage("list");
  t.Usage("get KEY");
  t.Usage("set KEY VALUE [--type T]");
  t.Usage("export FILE          (FILE \"-\" writes to standard output)");
  t.Usage("import FILE [--replace]");
  t.Notes("Reads and edits the game's save while the game is not running. \"--\" ends the flags, for a key "
          "or value that starts with a dash.");
  t.Choice("--type", "T", "set: the value's type, int, bool, float, string, long, double, decimal or json (a new key needs one)", {"int", "bool", "float", "string", "long", "double", "decimal", "json"});
  t.Switch("--replace", "import: drop the keys the file does not have");
  t.AddAll(GameFlagRows({"--data-dir", "--log-level"}));
  return t;
}

int SaveTool::Run(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out, std::ostream& err) {
  try {
    const FlagTable table = Flags();
    const FlagTable::Parsed parsed = table.Parse(args);
    if (parsed.outcome == FlagTable::Parsed::Outcome::Help) {
      out << table.Help();
      return 0;
    }
    if (parsed.outcome == FlagTable::Parsed::Outcome::Error) throw UsageError{parsed.error};
    if (parsed.words.empty()) throw UsageError{"say what to do"};
    const std::string& command = parsed.words[0];
    const std::vector<std::string> words(parsed.words.begin() + 1, parsed.words.end());
    std::optional<std::string> type;
    if (parsed.Has("--type")) type = parsed.Get("--type");
    const bool replace = parsed.Has("--replace");
    if (type && command != "set") throw UsageError{"--type goes with set"};
    if (replace && command != "import") throw UsageError{"--replace goes with import"};
    auto expect = [&](size_t n) {
      if (words.size() != n) throw UsageError{command + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
    };
    if (dataDir.empty()) throw UsageError{"no data directory"};
    Session session(dataDir, err);
    if (command == "list") {
      expect(0);
      return List(session, out);
    }
    if (command == "get") {
      expect(1);
      return Get(session, words[0], out, err);
    }
    if (command == "set") {
      expect(2);
      return Set(session, words[0], words[1], type, out, err);
    }
    if (command == "export") {
      expect(1);
      return Export(session, words[0], out, err);
    }
    if (command == "import") {
      expect(1);
      return Import(session, words[0], replace, out, err);
    }
    throw UsageError{"unknown command \"" + command + "\""};
  } catch (const UsageError& e) {
    err << Flags().ErrorLine(e.why);
    return 2;
  }
}

// Ties Run to the standard streams; Run takes them as parameters, so its output can be sent
// elsewhere.
int RunSaveTool(const std::vector<std::string>& args, const std::string& dataDir) {
  return SaveTool::Run(args, dataDir, std::cout, std::cerr);
}

}  // namespace tilestack
