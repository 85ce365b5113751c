#include "sdk/popups/PopupAssets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/JsonText.h"
#include "engine/UrlOpener.h"
#include "sdk/popups/QIVFunctionEnums.h"

namespace QIV::Popups {
namespace {
using Json = nlohmann::ordered_json;
using Helpers::QIVFunctionCall;
using Helpers::QIVFunctionEnums;

// Type-checked reads for one file. When a check fails, an error is added and the output stays
// untouched, which is how members keep their defaults. It holds references to the path and the
// error list, so both must outlive it.
class Reader {
 public:
  Reader(const std::string& file, std::vector<PopupAssets::Error>& errors) : _file(file), _errors(errors) {}

  // An empty pointer means the file as a whole.
  void Fail(const std::string& pointer, const std::string& message) { _errors.push_back({_file, pointer, message}); }

  void Bool(const Json& v, const std::string& at, bool& out) {
    if (v.is_boolean()) {
      out = v.get<bool>();
    } else {
      Fail(at, "expected true or false, found " + Kind(v));
    }
  }
  void Text(const Json& v, const std::string& at, std::string& out) {
    if (!v.is_string()) {
      Fail(at, "expected text, found " + Kind(v));
    } else if (v.get_ref<const std::string&>().size() > PopupAssets::MAX_TEXT_BYTES) {
      Fail(at, "text longer than " + std::to_string(PopupAssets::MAX_TEXT_BYTES) + " bytes");
    } else {
      out = v.get<std::string>();
    }
  }
  // An integer within [lo, hi]; false (and one error) otherwise.
  bool Int(const Json& v, const std::string& at, int64_t lo, int64_t hi, int64_t& out) {
    // Whole numbers only: 3.0 is a floating-point value to the parser and is refused.
    if (!v.is_number_integer()) {
      Fail(at, "expected a whole number, found " + Kind(v));
      return false;
    }
    const bool isUnsigned = v.is_number_unsigned();
    // An unsigned number above hi becomes hi + 1, so the range check refuses it. A plain cast
    // would turn 18446744073709551615 into -1, which a range with negative numbers would accept.
    // hi itself must stay below the largest int64, or the + 1 overflows; the callers pass at most
    // INT32_MAX.
    const int64_t n =
        isUnsigned ? (v.get<uint64_t>() > static_cast<uint64_t>(hi) ? hi + 1 : static_cast<int64_t>(v.get<uint64_t>()))
                   : v.get<int64_t>();
    if (n < lo || n > hi) {
      Fail(at, "value " + v.dump() + " is out of range");
      return false;
    }
    out = n;
    return true;
  }

  static std::string Kind(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false value";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "text";
    if (v.is_array()) return "a list";
    return "an object";
  }

 private:
  const std::string& _file;
  std::vector<PopupAssets::Error>& _errors;
};

// Escapes a key for use in a JSON pointer: "a/b" becomes "a~1b" and "~" becomes "~0". Otherwise a
// slash inside a key would read as one more level.
std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// An operation counts as known when MethodName gives it a non-empty name, so the enums' name
// functions are the single list to maintain.
bool KnownOperation(QIVFunctionEnums type, int64_t value) {
  switch (type) {
    case QIVFunctionEnums::QIVLegal:
      return *Helpers::MethodName(static_cast<Helpers::QIVLegalQIVFunctions>(value)) != 0;
    case QIVFunctionEnums::QIVRateAndReview:
      return *Helpers::MethodName(static_cast<Helpers::QIVRateAndReviewQIVFunctions>(value)) != 0;
    case QIVFunctionEnums::QIVUniquesBridge:
      return *Helpers::MethodName(static_cast<Helpers::QIVUniquesBridgeQIVFunctions>(value)) != 0;
    case QIVFunctionEnums::QIVUtilities:
      return *Helpers::MethodName(static_cast<Helpers::QIVUtilitiesQIVFunctions>(value)) != 0;
  }
  return false;
}

// The JSON member that holds the operation for this script type. The spelling has to agree with
// the names table in ReadEvent, as it ends up in error pointers.
const char* OperationMember(QIVFunctionEnums type) {
  switch (type) {
    case QIVFunctionEnums::QIVLegal:
      return "QIVLegal";
    case QIVFunctionEnums::QIVRateAndReview:
      return "QIVRateAndReview";
    case QIVFunctionEnums::QIVUniquesBridge:
      return "QIVUniquesBridge";
    case QIVFunctionEnums::QIVUtilities:
      return "QIVUtilities";
  }
  return "";
}

// One event; false when it must be dropped.
bool ReadEvent(Reader& r, const Json& j, const std::string& at, QIVFunctionCall& out) {
  if (!j.is_object()) {
    r.Fail(at, "expected an object, found " + Reader::Kind(j));
    return false;
  }
  // A bad script type only clears this flag, so the remaining members are still checked and their
  // errors reported together.
  bool keep = true;
  // Starts from the defaults of the call, so a member that is absent or malformed keeps its
  // default. The order of this array and of names must follow the numbers of QIVFunctionEnums,
  // because the script type is used as an index into it below.
  int64_t values[4] = {static_cast<int64_t>(out.QIVLegal), static_cast<int64_t>(out.QIVRateAndReview),
                       static_cast<int64_t>(out.QIVUniquesBridge), static_cast<int64_t>(out.QIVUtilities)};
  const char* names[4] = {"QIVLegal", "QIVRateAndReview", "QIVUniquesBridge", "QIVUtilities"};
  for (const auto& [key, v] : j.items()) {
    const std::string p = at + "/" + Escape(key);
    if (key == "isEnabled") {
      r.Bool(v, p, out.isEnabled);
    } else if (key == "scriptType") {
      int64_t n = 0;
      if (r.Int(v, p, 0, 3, n)) {
        out.scriptType = static_cast<QIVFunctionEnums>(n);
      } else {
        keep = false;  // an unknown script type names no SDK class
      }
    } else {
      const std::string& name = key;  // clang 14 cannot capture a structured binding
      const auto* found = std::find_if(std::begin(names), std::end(names), [&name](const char* n) { return name == n; });
      if (found == std::end(names)) {
        r.Fail(p, "unknown member");
        continue;
      }
      int64_t n = 0;
      // Any 32-bit number is taken here; whether it names an operation is checked later, and only
      // for the selected class.
      if (r.Int(v, p, INT32_MIN, INT32_MAX, n)) values[found - std::begin(names)] = n;
    }
  }
  if (!keep) return false;
  const int selected = static_cast<int>(out.scriptType);
  // Has to wait until the loop is done, since the script type may stand after its operation in the
  // file.
  if (!KnownOperation(out.scriptType, values[selected])) {
    r.Fail(at + "/" + OperationMember(out.scriptType),
           "operation " + std::to_string(values[selected]) + " is not one of " + OperationMember(out.scriptType));
    return false;
  }
  out.QIVLegal = static_cast<Helpers::QIVLegalQIVFunctions>(values[0]);
  out.QIVRateAndReview = static_cast<Helpers::QIVRateAndReviewQIVFunctions>(values[1]);
  out.QIVUniquesBridge = static_cast<Helpers::QIVUniquesBridgeQIVFunctions>(values[2]);
  out.QIVUtilities = static_cast<Helpers::QIVUtilitiesQIVFunctions>(values[3]);
  return true;
}

void ReadButton(Reader& r, const Json& j, const std::string& at, PopupButtonData& b) {
  // The caller has already added the button, so a bad entry stays in the list as a button with
  // default values.
  if (!j.is_object()) {
    r.Fail(at, "expected an object, found " + Reader::Kind(j));
    return;
  }
  for (const auto& [key, v] : j.items()) {
    const std::string p = at + "/" + Escape(key);
    if (key == "ButtonText") {
      r.Text(v, p, b.ButtonText);
    } else if (key == "PersistsPopup") {
      r.Bool(v, p, b.PersistsPopup);
    } else if (key == "Events") {
      if (!v.is_array()) {
        r.Fail(p, "expected a list, found " + Reader::Kind(v));
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (i >= PopupAssets::MAX_EVENTS) {
          r.Fail(p, "more than " + std::to_string(PopupAssets::MAX_EVENTS) + " events; the rest are dropped");
          break;
        }
        QIVFunctionCall call;
        if (ReadEvent(r, v[i], p + "/" + std::to_string(i), call)) b.Events.push_back(call);
      }
    } else if (key == "GoToUrl") {
      r.Bool(v, p, b.GoToUrl);
    } else if (key == "IOSUrl") {
      r.Text(v, p, b.IOSUrl);
    } else if (key == "AndroidUrl") {
      r.Text(v, p, b.AndroidUrl);
    } else if (key == "GoToNewPopup") {
      r.Bool(v, p, b.GoToNewPopup);
    } else if (key == "NewPopup") {
      // Null is the normal way to say that no popup follows, and ToJson writes it that way.
      if (!v.is_null()) r.Text(v, p, b.NewPopupName);
    } else {
      r.Fail(p, "unknown member");
    }
  }
  // Checked after the loop because the flag and the address may come in either order. This only
  // reports; the button keeps both values.
  if (b.GoToUrl && !engine::UrlOpener::IsWebUrl(b.AndroidUrl)) {
    r.Fail(at + "/AndroidUrl", "GoToUrl needs an http or https address, found \"" + b.AndroidUrl.substr(0, 80) + "\"");
  }
}

// False only when the root is not an object. A popup with faulty members is still kept, next to
// its errors.
bool ReadPopup(Reader& r, const Json& j, Popup& p) {
  if (!j.is_object()) {
    r.Fail("", "a popup asset is one JSON object, found " + Reader::Kind(j));
    return false;
  }
  for (const auto& [key, v] : j.items()) {
    // Pointers start at the root and grow on the way down, for example
    // "/Buttons/2/Events/0/scriptType".
    const std::string at = "/" + Escape(key);
    if (key == "DebugPopup") {
      r.Bool(v, at, p.DebugPopup);
    } else if (key == "Title") {
      r.Text(v, at, p.Title);
    } else if (key == "Description") {
      r.Text(v, at, p.Description);
    } else if (key == "DescriptionCopyable") {
      r.Bool(v, at, p.DescriptionCopyable);
    } else if (key == "HasVariableReplacement") {
      r.Bool(v, at, p.HasVariableReplacement);
    } else if (key == "IncludeInputField") {
      r.Bool(v, at, p.IncludeInputField);
    } else if (key == "LargeInputField") {
      r.Bool(v, at, p.LargeInputField);
    } else if (key == "InputFieldPrompt") {
      r.Text(v, at, p.InputFieldPrompt);
    } else if (key == "InputKeyboardType") {
      int64_t n = 0;
      if (r.Int(v, at, 0, 12, n)) p.InputKeyboardType = static_cast<engine::KeyboardType>(n);
    } else if (key == "Buttons") {
      if (!v.is_array()) {
        r.Fail(at, "expected a list, found " + Reader::Kind(v));
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (i >= PopupAssets::MAX_BUTTONS) {
          r.Fail(at, "more than " + std::to_string(PopupAssets::MAX_BUTTONS) + " buttons; the rest are dropped");
          break;
        }
        // The button is added before it is read, so its index equals its place in the file even
        // when the entry is faulty; button indexes are what handlers go by.
        ReadButton(r, v[i], at + "/" + std::to_string(i), p.Buttons.emplace_back());
      }
    } else if (key == "Include2ButtonsPerRow") {
      r.Bool(v, at, p.Include2ButtonsPerRow);
    } else {
      r.Fail(at, "unknown member");
    }
  }
  return true;
}
}  // namespace

// Works on texts already in memory. Linking needs a pass of its own, because a button may name a
// popup from a file that comes later in the list.
PopupAssets::LoadResult PopupAssets::Load(const std::vector<File>& files) {
  LoadResult result;
  // Remembers the file behind each popup name, for errors found in the linking pass, where the
  // reader is gone.
  std::map<std::string, std::string> pathOf;
  for (const File& f : files) {
    Reader r(f.path, result.errors);
    if (f.text.size() > MAX_FILE_BYTES) {
      r.Fail("", "larger than " + std::to_string(MAX_FILE_BYTES / 1024) + " KB; not loaded");
      continue;
    }
    Json j;
    try {
      j = engine::JsonText::Parse(f.text, {.maxDepth = 16, .maxBytes = MAX_FILE_BYTES});
    } catch (const std::exception& e) {
      // Only this file is given up; the loop goes on with the next one.
      r.Fail("", std::string("not JSON (") + std::string(e.what()).substr(0, 160) + "); not loaded");
      continue;
    }
    auto popup = std::make_shared<Popup>();
    popup->name = f.name;
    if (!ReadPopup(r, j, *popup)) continue;
    // If two files share a name, the later one replaces the earlier, here and in pathOf.
    result.popups[f.name] = popup;
    pathOf[f.name] = f.path;
  }
  // Chains resolve by name once every file is read.
  for (auto& [name, popup] : result.popups) {
    for (size_t i = 0; i < popup->Buttons.size(); ++i) {
      PopupButtonData& b = popup->Buttons[i];
      const std::string at = "/Buttons/" + std::to_string(i) + "/NewPopup";
      if (b.NewPopupName.empty()) {
        // A button with neither a name nor the flag simply has no chain and is no error.
        if (b.GoToNewPopup) result.errors.push_back({pathOf[name], at, "GoToNewPopup is set but no popup is named"});
        continue;
      }
      const auto it = result.popups.find(b.NewPopupName);
      if (it == result.popups.end()) {
        result.errors.push_back(
            {pathOf[name], at, "no popup named \"" + b.NewPopupName.substr(0, 80) + "\" in the folder"});
        continue;
      }
      // Links to the same record the result map holds, not to a copy, so popups can lead back to
      // each other.
      b.NewPopup = it->second;
    }
  }
  return result;
}

// Reads the .json files directly in the folder, without going into subfolders, and passes them to
// Load.
PopupAssets::LoadResult PopupAssets::LoadDirectory(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    LoadResult r;
    r.errors.push_back({directory, "", "no such folder"});
    return r;
  }
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) paths.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes the order of errors, and the choice of files
  // when there are too many, the same on each run.
  std::sort(paths.begin(), paths.end());
  std::vector<File> files;
  std::vector<Error> early;
  for (const fs::path& p : paths) {
    // Counts the files accepted so far; those skipped for their size do not use up the limit.
    if (files.size() >= MAX_FILES) {
      early.push_back({directory, "", "more than " + std::to_string(MAX_FILES) + " popup files; the rest are skipped"});
      break;
    }
    // The popup's name is the file name without its extension: Terms.json becomes "Terms".
    File f{p.stem().string(), p.string(), {}};
    // The size is asked for before reading, so an oversized file is never pulled into memory.
    const auto size = fs::file_size(p, ec);
    if (ec || size > MAX_FILE_BYTES) {
      early.push_back(
          {f.path, "",
           ec ? "cannot be read" : "larger than " + std::to_string(MAX_FILE_BYTES / 1024) + " KB; not loaded"});
      continue;
    }
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    f.text = text.str();
    files.push_back(std::move(f));
  }
  LoadResult r = Load(files);
  // Errors from gathering the files go in front of those from parsing, in the order in which they
  // arose.
  r.errors.insert(r.errors.begin(), early.begin(), early.end());
  return r;
}

void PopupAssets::RequireNames(LoadResult& result, const std::string& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (result.popups.count(name) == 0) {
      result.errors.push_back({directory + "/" + name + ".json", "",
                               "missing: the game shows the popup \"" + name + "\" and has no other"});
    }
  }
}

// Writes the members ReadPopup knows, defaults included, so the result can be loaded again.
// Callbacks set in code have no JSON form and are left out.
nlohmann::ordered_json PopupAssets::ToJson(const Popup& p) {
  Json j = Json::object();
  j["DebugPopup"] = p.DebugPopup;
  j["Title"] = p.Title;
  j["Description"] = p.Description;
  j["DescriptionCopyable"] = p.DescriptionCopyable;
  j["HasVariableReplacement"] = p.HasVariableReplacement;
  j["IncludeInputField"] = p.IncludeInputField;
  j["LargeInputField"] = p.LargeInputField;
  j["InputFieldPrompt"] = p.InputFieldPrompt;
  j["InputKeyboardType"] = static_cast<int>(p.InputKeyboardType);
  Json buttons = Json::array();
  for (const PopupButtonData& b : p.Buttons) {
    Json bj = Json::object();
    bj["ButtonText"] = b.ButtonText;
    bj["PersistsPopup"] = b.PersistsPopup;
    Json events = Json::array();
    for (const QIVFunctionCall& e : b.Events) {
      // The nested braces are name and value pairs, which the JSON library turns into one object
      // rather than a list.
      events.push_back({{"isEnabled", e.isEnabled},
                        {"scriptType", static_cast<int>(e.scriptType)},
                        {"QIVLegal", static_cast<int>(e.QIVLegal)},
                        {"QIVRateAndReview", static_cast<int>(e.QIVRateAndReview)},
                        {"QIVUniquesBridge", static_cast<int>(e.QIVUniquesBridge)},
                        {"QIVUtilities", static_cast<int>(e.QIVUtilities)}});
    }
    bj["Events"] = events;
    bj["GoToUrl"] = b.GoToUrl;
    bj["IOSUrl"] = b.IOSUrl;
    bj["AndroidUrl"] = b.AndroidUrl;
    bj["GoToNewPopup"] = b.GoToNewPopup;
    // A linked popup's own name comes first; the stored name serves for chains that were never
    // linked.
    const std::string chained = b.NewPopup ? b.NewPopup->name : b.NewPopupName;
    bj["NewPopup"] = chained.empty() ? Json(nullptr) : Json(chained);
    buttons.push_back(std::move(bj));
  }
  j["Buttons"] = buttons;
  j["Include2ButtonsPerRow"] = p.Include2ButtonsPerRow;
  return j;
}

}  // namespace QIV::Popups
