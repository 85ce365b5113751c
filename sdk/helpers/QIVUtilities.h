#pragma once
// Time, text, version, screen and platform helpers the SDK shares.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Screen.h"

namespace QIV::Helpers {

class QIVUtilities {
 public:
  // Unix epoch milliseconds from the SDK clock (engine::EpochClock).
  static int64_t NOW_MILLI();
  static constexpr int64_t UNIX_EPOCH = 0;

  // The screen the SDK measures (the app's scene screen); a default screen until one is given.
  static void UseScreen(const engine::Screen* screen);
  static int SCREEN_WIDTH();
  static int SCREEN_HEIGHT();
  static bool IS_PORTRAIT();
  // More than 727 pixels wide and a diagonal of at least 6.5 inches.
  static bool IS_TABLET();

  // Calendar days in UTC from first to second (epoch ms). A second time before the first (a clock
  // set back) gives 0, never a negative count or a spurious day.
  static int32_t CalendarDayDifference(int64_t firstTimestamp, int64_t secondTimeStamp);
  // The local ("yyyy-MM-dd") and UTC calendar dates of an epoch-ms time.
  static std::string LocalDateText(int64_t epochMs);
  static std::string UtcDateText(int64_t epochMs);

  // The first n characters (code points) of val; val itself when it is shorter.
  static std::string LimitToNChars(std::string_view val, size_t n);
  static std::string LimitTo100Chars(std::string_view val) { return LimitToNChars(val, 100); }
  // length characters drawn uniformly from 0-9, A-Z, a-z by a generator seeded by the OS.
  static std::string RandomStringWithLength(int length);

  static std::string GetAppVersion();
  static int32_t GetAppBuildOrVC();
  static std::string GetIosVersionNumberString();
  static std::string GetLocaleString();
  static std::string GetLocaleLanguageCode();
  static float GetNativeDisplayDensityScale();

  // The developer menus the popup passcodes open (see DevModePopups); nothing without a popup
  // manager.
  static void ShowDevModePopup();
  static void ShowPublicDevModePopup();

  static bool GoToAppStoreListing();
  static bool GoToUrl(const std::string& url);
  static std::map<std::string, std::string> InvertStringDictionary(const std::map<std::string, std::string>& dict);

  // The local keyword list (the game's keywords, then the SDK's, ending "endKW:YES"), built
  // afresh on each call.
  static std::vector<std::string> GetKeywords();
  // Whether any conjunction of remoteKw holds for this user (see KeywordExpression); false for an
  // empty list, for text past 64 KiB in all, and after any failure (reported as
  // "cKeywordCheckException").
  static bool RemoteKeywordsApply(const std::vector<std::string>& remoteKw);
  // Debug dump of the keywords in batches of 22, each as an indented JSON array.
  static void LogLocalKeywords();
  static constexpr size_t KEYWORD_LOG_BATCH = 22;
};

}  // namespace QIV::Helpers
