#pragma once
// The SDK's debug log and the two developer switches. The switches live in the save store
// ("isDevModeEnabled", "qivAdsMode") but are read once and then answered from memory; setting one
// writes the store at once, so a restart sees it.
#include <string_view>

namespace QIV::Helpers {

class QIVDebug {
 public:
  // The file a log line comes from, taken at the call site. Not std::source_location: the clang
  // the fuzz build uses has no builtin behind it, while __builtin_FILE works on both compilers.
  struct Site {
    const char* file = "";
    static constexpr Site current(const char* f = __builtin_FILE()) { return Site{f}; }
    constexpr const char* file_name() const { return file; }
  };

  enum class AdsMode { AppDefault = 0, ForceOff = 1, ForceOn = 2 };

  static constexpr bool SHOW_DEBUG_LOGS_DEV = false;
  static constexpr AdsMode ADS_MODE_DEV = AdsMode::AppDefault;
  static constexpr bool IS_DEVELOPER = false;

  static bool SHOW_DEBUG_LOGS();
  // Also writes the copy "QIVDebug.SHOW_DEBUG_LOGS".
  static void SetShowDebugLogs(bool show);
  // A stored value other than 0, 1 or 2 is logged once and read as AppDefault.
  static AdsMode ADS_MODE();
  static void SetAdsMode(AdsMode mode);

  // "[" + source file name + "] - " + message to the native log, only while debug logging is on.
  // Callers whose message is costly to build test SHOW_DEBUG_LOGS() first.
  static void LogC(std::string_view message, Site where = Site::current());
  static void Log(std::string_view details);
  // The file-name part of a path (after the last '/' or '\').
  static std::string_view FileName(std::string_view path);
  // Forgets the cached switches (they are read again from the store on next use).
  static void Reset();
};

}  // namespace QIV::Helpers
