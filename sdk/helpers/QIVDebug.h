#pragma once
// The SDK's debug log and the two developer switches. The switches live in the save store
// ("isDevModeEnabled", "qivAdsMode") but are read once and then answered from memory; setting one
// writes the store at once, so a restart sees it.
#include <source_location>
#include <string_view>

namespace QIV::Helpers {

class QIVDebug {
 public:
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
  static void LogC(std::string_view message, std::source_location where = std::source_location::current());
  static void Log(std::string_view details);
  // The file-name part of a path (after the last '/' or '\').
  static std::string_view FileName(std::string_view path);
  // Forgets the cached switches (they are read again from the store on next use).
  static void Reset();
};

}  // namespace QIV::Helpers
