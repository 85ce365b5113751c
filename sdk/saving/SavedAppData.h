#pragma once
// The convention by which every SDK helper keeps its state: one record, stored as one JSON object
// under "SavedAppData-" + the helper's class name, rewritten whole on every save and merged member
// by member on load, so a record written by an older version (fewer members) loads with the newer
// members at their InitializeFields() defaults.
//
// A helper's initialisation is: Data.InitializeFields(); LoadData(); _isInitialized = true.
// SavedAppDataOwner gives a helper SaveData() / LoadData() over these functions.
#include <optional>
#include <string>
#include <string_view>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/saving/RecordJson.h"

namespace QIV::Saving {

class SavedAppData {
 public:
  static constexpr std::string_view KEY_PREFIX = "SavedAppData-";

  static std::string KeyFor(std::string_view className) {
    std::string key(KEY_PREFIX);
    key += className;
    return key;
  }

  template <SaveRecord Record>
  static bool Save(std::string_view className, const Record& data) {
    return QIVSave::SaveJsonObject(KeyFor(className), data);
  }

  // Does nothing when the helper is already initialised or nothing is stored. Otherwise every
  // member present in the stored object is read over `data`; absent members keep their values.
  // Text that is not an object, or a member that does not fit, leaves `data` wholly untouched
  // (one logged error naming the key). Returns true when stored members were merged.
  template <SaveRecord Record>
  static bool Load(std::string_view className, Record& data, bool alreadyInitialized) {
    if (alreadyInitialized) return false;
    const std::string key = KeyFor(className);
    const std::optional<std::string> text = QIVSave::LoadStoredText(key, "JSON record");
    if (!text) return false;
    try {
      Record merged = data;
      engine::JsonText::Parse(*text).get_to(merged);
      data = std::move(merged);
      return true;
    } catch (const std::exception& e) {
      QIVSave::ReportBadText(key, "JSON record", e.what());
      return false;
    }
  }
};

}  // namespace QIV::Saving
