#pragma once
// Popup assets: one JSON file per popup (NAME.json; the popup is called NAME), its members those of
// Popup in declaration order, enumerations as numbers, a member left out at its default. A
// button's "NewPopup" names another popup of the folder; names are resolved once every file is
// read, so popups may chain in any order (and back).
//
//   {"Title": "Data options", "Description": "Do not sell: @doNotSell", "HasVariableReplacement": true,
//    "Buttons": [{"ButtonText": "Back", "GoToNewPopup": true, "NewPopup": "LegalPopupData"},
//                {"ButtonText": "Enable", "Events": [{"isEnabled": true, "scriptType": 0, "QIVLegal": 41}]}]}
//
// Refused at load, each with one error naming the file and the member's JSON pointer: text that is
// not a JSON object (the file is skipped), an unknown member, a member of the wrong type (it keeps
// its default), an enumeration value that names nothing (an unknown script type or operation: the
// event is dropped), a chained popup that does not resolve (the button chains to nothing), a web
// address that is not http or https, and sizes past the limits below.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/popups/Popup.h"

namespace QIV::Popups {

class PopupAssets {
 public:
  static constexpr size_t MAX_FILE_BYTES = 256 * 1024;
  static constexpr size_t MAX_FILES = 1000;
  static constexpr size_t MAX_BUTTONS = 64;
  static constexpr size_t MAX_EVENTS = 16;
  static constexpr size_t MAX_TEXT_BYTES = 16 * 1024;

  struct Error {
    std::string file, pointer, message;
    std::string Text() const { return file + ": " + (pointer.empty() ? "" : pointer + ": ") + message; }
  };
  struct LoadResult {
    std::map<std::string, std::shared_ptr<Popup>> popups;
    std::vector<Error> errors;
  };
  struct File {
    std::string name;  // the popup's name
    std::string path;  // as errors name it
    std::string text;
  };

  // Every *.json file of the folder (a missing folder is one error).
  static LoadResult LoadDirectory(const std::string& directory);
  static LoadResult Load(const std::vector<File>& files);
  // One error per name the folder lacks, as the file that should hold it: popups the game shows
  // by name (the legal flows) have nothing to fall back on.
  static void RequireNames(LoadResult& result, const std::string& directory, const std::vector<std::string>& names);
  // The popup as its asset file holds it (members in declaration order).
  static nlohmann::ordered_json ToJson(const Popup& popup);
};

}  // namespace QIV::Popups
