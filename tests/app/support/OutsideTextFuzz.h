#pragma once
// One libFuzzer entry for many small readers of outside text: the first byte picks the reader, the
// rest is its input. Each reader either takes the text or refuses it with a reason; none may crash,
// throw, or hand on text that is not valid UTF-8 where it promises so.
#include <cstddef>
#include <cstdint>

namespace tilestack::fuzz {

class OutsideTextFuzz {
 public:
  enum Reader : uint8_t {
    Collection,       // assets/collection.json
    RemoteDocument,   // the remote-configuration document (file or answer)
    RemoteCache,      // the remote-configuration cache, as the service reads it at start
    ScriptFile,       // --script
    Attribution,      // --attribution's answer
    Review,           // --review
    ConsentPlatform,  // --consent's platform settings
    Notifications,    // the stored pending notification list
    Utf8Text,         // text made valid where it comes in
    GameRecords,      // "KM_GachaEarnSaveData", "KM_GachaOpenData", "KM_HandData", "KM_MenuState", the uniques
    TemplateFile,     // a template asset the layer editor reads, merges a layer into and writes back
    ConfigRequest,    // the head of a request to the remote-configuration test server
    FlagValue,        // --device, --window, --native-message, --schedule-notification (next byte picks)
    NativeMessage,    // a message from native code to the SDK's bridge: METHOD, a NUL, the text
    StreakDate,       // "KM_PreviousDateTime", as the streaks read it at a win
    ConsentStrings,   // the stored IABTCF_* strings (split on NUL), as the consent checks read them
    Count
  };
  static int Run(const uint8_t* data, size_t size);
};

}  // namespace tilestack::fuzz
