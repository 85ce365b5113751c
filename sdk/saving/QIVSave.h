#pragma once
// The one static key-value store everything persistent goes through. It owns no file: every call
// is forwarded to the installed SaveBridge. Loads of a missing key return the caller's default;
// a stored text that does not parse as the requested type is logged (naming the key) and also
// yields the default, leaving the stored text untouched. Saves report whether they reached storage.
//
// JSON records: a type T is stored through nlohmann::ordered_json, so members keep the order the
// type's to_json writes them in (declaration order), enumerations as numbers. Records that list
// their members (RecordField.h) get that JSON form without writing to_json / from_json.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/JsonText.h"
#include "sdk/saving/RecordJson.h"
#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class QIVSave {
 public:
  // One game moment, one commit: every save while a Transaction lives reaches storage together
  // with the others (or none of them, after a kill). Scopes nest; the outermost one commits.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
  };

  // Creates the platform's bridge once; later calls do nothing. On desktop that is a
  // DesktopSaveBridge over engine::StoredSettings::Shared(), so the program opens its data
  // directory with engine::StoredSettings::OpenShared(dir) before this runs.
  static void InitializeBridge();
  // Installs a given bridge (in-memory for tests, or one the app built over its data directory)
  // and marks the store initialised. Replaces any earlier bridge.
  static void UseBridge(std::unique_ptr<SaveBridge> bridge);
  // Drops the bridge so the next test starts clean.
  static void Reset();
  static bool IsInitialized();
  static SaveBridge* Bridge();

  static bool SaveString(const std::string& key, const std::string& value);
  static bool SaveBool(const std::string& key, bool value);
  static bool SaveInt(const std::string& key, int32_t value);
  static bool SaveLong(const std::string& key, int64_t value);
  static bool SaveFloat(const std::string& key, float value);
  static bool SaveDouble(const std::string& key, double value);
  static bool SaveDecimal(const std::string& key, long double value);

  static std::string LoadString(const std::string& key, const std::string& defaultValue = "");
  static bool LoadBool(const std::string& key, bool defaultValue = false);
  static int32_t LoadInt(const std::string& key, int32_t defaultValue = 0);
  static int64_t LoadLong(const std::string& key, int64_t defaultValue = 0);
  static float LoadFloat(const std::string& key, float defaultValue = 0);
  static double LoadDouble(const std::string& key, double defaultValue = 0);
  static long double LoadDecimal(const std::string& key, long double defaultValue = 0);
  // The exact decimal type: the same stored text, without the rounding of a binary float.
  static bool SaveDecimal(const std::string& key, const engine::Decimal& value);
  static engine::Decimal LoadDecimal(const std::string& key, const engine::Decimal& defaultValue);

  static bool KeyExists(const std::string& key);
  // Why saves are not being kept right now (full disk, read-only save), or empty while they are.
  static std::string StorageProblem();
  static std::string LoadNativeDataAsJSONString(const std::string& key, const std::string& defaultValue = "");

  template <class T>
  static bool SaveJsonObject(const std::string& key, const T& value) {
    std::string text;
    try {
      // Invalid UTF-8 in a string member is replaced rather than failing the whole record.
      AppendJson(text, value);
    } catch (const std::exception& e) {
      ReportUnsavable(key, e.what());
      return false;
    }
    return SaveString(key, text);
  }

  template <class T>
  static T LoadJsonObject(const std::string& key, const T& defaultValue) {
    const std::optional<std::string> text = LoadStoredText(key, "JSON");
    if (!text) return defaultValue;
    try {
      T value{};
      ReadJson(engine::JsonText::Parse(*text), value);
      return value;
    } catch (const std::exception& e) {
      ReportBadText(key, "JSON", e.what());
      return defaultValue;
    }
  }

  template <class List>
  static bool SaveList(const std::string& key, const List& value) { return SaveJsonObject(key, value); }
  template <class List>
  static List LoadList(const std::string& key, const List& defaultValue) { return LoadJsonObject(key, defaultValue); }
  template <class Dict>
  static bool SaveDictionary(const std::string& key, const Dict& value) { return SaveJsonObject(key, value); }
  template <class Dict>
  static Dict LoadDictionary(const std::string& key, const Dict& defaultValue) { return LoadJsonObject(key, defaultValue); }

  // The string entry under key: empty when the key is missing (silently) or the entry cannot be
  // read as text (logged once, naming the key and `type`, the caller's intended type).
  static std::optional<std::string> LoadStoredText(const std::string& key, const char* type);

  // One error line naming the key and why its text was not usable.
  static void ReportBadText(const std::string& key, const char* type, const std::string& why);
  static void ReportUnsavable(const std::string& key, const std::string& why);
};

}  // namespace QIV::Saving
