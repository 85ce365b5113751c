#include "sdk/helpers/QIVUtilities.h"

#include <sys/utsname.h>

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Device.h"
#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/UrlOpener.h"
#include "engine/Utf8.h"
#include "sdk/helpers/KeywordExpression.h"
#include "sdk/helpers/QIVAdFillHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/DevModePopups.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/popups/PopupManager.h"

namespace QIV::Helpers {
namespace {
// Borrowed, not owned: the screen must outlive its use here, or UseScreen(nullptr) must be called
// first to return to the fallback.
const engine::Screen* g_screen = nullptr;
const engine::Screen& ScreenNow() {
  static const engine::Screen fallback;
  return g_screen ? *g_screen : fallback;
}

std::tm Broken(int64_t epochMs, bool utc) {
  // Floor division: a time before 1970 still lands on the right day.
  const int64_t secs = epochMs / 1000 - (epochMs % 1000 < 0 ? 1 : 0);  // floor, for any int64
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (utc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  return tm;
}

// The OS release the keywords report: Android's Build.VERSION.RELEASE and SDK_INT there; on a
// desktop the kernel release and 0. Read once: neither changes while the process runs.
struct OsVersion {
  std::string release;
  int sdkInt = 0;
};
const OsVersion& OsVersionNow() {
  static const OsVersion v = [] {
    OsVersion out;
    utsname u{};
    out.release = uname(&u) == 0 ? u.release : "unknown";
    for (char& c : out.release) {
      if (c == ' ') c = '_';  // a keyword holds no space
    }
    return out;
  }();
  return v;
}

const char* YesNo(bool b) { return b ? "YES" : "NO"; }

std::string DateText(const std::tm& tm) {
  char buf[32];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}
}  // namespace

int64_t QIVUtilities::NOW_MILLI() { return engine::EpochClock::NowMillis(); }

void QIVUtilities::UseScreen(const engine::Screen* screen) { g_screen = screen; }
int QIVUtilities::SCREEN_WIDTH() { return ScreenNow().width; }
int QIVUtilities::SCREEN_HEIGHT() { return ScreenNow().height; }
// A square screen counts as landscape.
bool QIVUtilities::IS_PORTRAIT() { return SCREEN_WIDTH() < SCREEN_HEIGHT(); }

bool QIVUtilities::IS_TABLET() {
  const engine::Screen& s = ScreenNow();
  // The dpi test also keeps the divisions below from dividing by zero; a screen of unknown density
  // is no tablet.
  if (s.width <= 727 || s.dpi <= 0) return false;
  const double w = s.width / static_cast<double>(s.dpi), h = s.height / static_cast<double>(s.dpi);
  // Diagonal in inches by Pythagoras: 1600x2560 at 320 dpi is 5 by 8 inches, about 9.4, a tablet;
  // 1080x2400 at 420 dpi is about 6.3, not one.
  return std::sqrt(w * w + h * h) >= 6.5;
}

int32_t QIVUtilities::CalendarDayDifference(int64_t first, int64_t second) {
  if (second <= first) return 0;
  // Whole days of the span, then one more when the remainder crosses a UTC midnight.
  // Unsigned: the span between two stored times may be wider than an int64 holds.
  const uint64_t span = static_cast<uint64_t>(second) - static_cast<uint64_t>(first);
  auto days = static_cast<int64_t>(span / 86'400'000);
  const std::tm shifted = Broken(second - static_cast<int64_t>(span % 86'400'000), true);  // first + whole days
  const std::tm target = Broken(second, true);
  if (shifted.tm_mday != target.tm_mday) ++days;
  return days > INT32_MAX ? INT32_MAX : static_cast<int32_t>(days);
}

std::string QIVUtilities::LocalDateText(int64_t epochMs) { return DateText(Broken(epochMs, false)); }
std::string QIVUtilities::UtcDateText(int64_t epochMs) { return DateText(Broken(epochMs, true)); }

std::string QIVUtilities::LimitToNChars(std::string_view val, size_t n) {
  return std::string(engine::Utf8::CutToCodePoints(val, n));
}

std::string QIVUtilities::RandomStringWithLength(int length) {
  static constexpr std::string_view CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (length <= 0) return "";
  std::random_device rd;
  std::mt19937 gen(rd());
  // Both bounds are inclusive, so the upper one is size() - 1, here 61 for 62 characters.
  std::uniform_int_distribution<size_t> pick(0, CHARS.size() - 1);
  std::string out(static_cast<size_t>(length), '0');
  for (char& c : out) c = CHARS[pick(gen)];
  return out;
}

std::string QIVUtilities::GetAppVersion() { return engine::Device::AppVersion(); }
int32_t QIVUtilities::GetAppBuildOrVC() { return engine::Device::AppVersionCode(); }

// On Android builds this is the fixed text "Android", not a release number; other builds return
// the device's operating system text.
std::string QIVUtilities::GetIosVersionNumberString() {
#if defined(__ANDROID__)
  return "Android";
#else
  return engine::Device::OperatingSystem();
#endif
}

std::string QIVUtilities::GetLocaleString() { return QIVNativeMisc::Shared().nativeGetLocaleString(); }
std::string QIVUtilities::GetLocaleLanguageCode() { return QIVNativeMisc::Shared().nativeGetLocaleLanguageCode(); }
float QIVUtilities::GetNativeDisplayDensityScale() { return QIVNativeMisc::Shared().nativeScreenDensityScale(); }

bool QIVUtilities::GoToAppStoreListing() {
#if defined(__ANDROID__)
  return engine::Device::OpenURL("market://details?id=" + engine::Device::AppIdentifier());
#else
  // A desktop has no store app; the store's web page shows the same listing.
  return engine::Device::OpenURL("https://play.google.com/store/apps/details?id=" + engine::Device::AppIdentifier());
#endif
}

bool QIVUtilities::GoToUrl(const std::string& url) { return engine::UrlOpener::Open(url); }

void QIVUtilities::ShowDevModePopup() {
  Popups::DevModePopups::ShowDevModePopup();
}

void QIVUtilities::ShowPublicDevModePopup() {
  Popups::DevModePopups::ShowPublicDevModePopup();
}

std::map<std::string, std::string> QIVUtilities::InvertStringDictionary(const std::map<std::string, std::string>& dict) {
  std::map<std::string, std::string> out;
  // When two keys share a value, the later key in sort order wins: {a: x, b: x} becomes {x: b}.
  for (const auto& [k, v] : dict) out[v] = k;
  return out;
}

std::vector<std::string> QIVUtilities::GetKeywords() {
  std::vector<std::string> kw;
  // Without registered hooks the list starts empty and holds the SDK's own entries alone.
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) kw = hooks->GetUniqueKeywords();
  // The SDK appends 34 entries below, so 48 extra slots spare the vector from growing again; raise
  // it if the list outgrows it.
  kw.reserve(kw.size() + 48);
  auto add = [&kw](std::string_view name, std::string_view value) {
    std::string k;
    k.reserve(name.size() + value.size());
    k.append(name).append(value);
    kw.push_back(std::move(k));
  };
  const QIVAnalytics& a = QIVAnalytics::Shared();
  const QIVAnalytics::PersistentData& d = a.Data;
  add("appVersion:", GetAppVersion());
  add("versionCode:", std::to_string(GetAppBuildOrVC()));
  add("fIVC:", std::to_string(d.firstInstallBuildOrVC));
  add("fIV:", d.firstInstallVersion.value_or(QIVAnalytics::QIV_NULL));
  add("osV:", OsVersionNow().release);
  add("osVInt:", std::to_string(OsVersionNow().sdkInt));
  add("isDevMode:", YesNo(QIVDebug::SHOW_DEBUG_LOGS()));
  // Until a source is saved this reads "not_set", which also makes isOrg NO. The comparison with
  // "Organic" is exact, including case.
  const std::string source = Saving::QIVSave::LoadString("AF_Attr-mediaSource", "not_set");
  add("afMS:", source);
  add("isOrg:", YesNo(source == "Organic"));
  const int32_t groups[] = {d.qivGroup, d.qivGroupSub, d.qivGroupSubSub, d.qivGroupSub3, d.qivGroupSub4};
  static constexpr const char* GROUP_NAMES[] = {"qivG:", "qivGS1:", "qivGS2:", "qivGS3:", "qivGS4:"};
  static constexpr const char* GT5_NAMES[] = {"qivGGT5:", "qivGS1GT5:", "qivGS2GT5:", "qivGS3GT5:", "qivGS4GT5:"};
  // The three arrays run in parallel: entry i of each name table describes groups[i], so a new
  // group needs a place in all of them and in both loop bounds.
  for (int i = 0; i < 5; ++i) add(GROUP_NAMES[i], std::to_string(groups[i]));
  // Strictly greater: group 5 gives NO and group 6 gives YES.
  for (int i = 0; i < 5; ++i) add(GT5_NAMES[i], YesNo(groups[i] > 5));
  const int32_t sinceInstall = a.cDaysSinceInstall();
  // These flags are cumulative and strict: 7 days since install gives YES for GT0 and GT1 but NO
  // for GT7 and GT30.
  add("cDsiGT0:", YesNo(sinceInstall > 0));
  add("cDsiGT1:", YesNo(sinceInstall > 1));
  add("cDsiGT7:", YesNo(sinceInstall > 7));
  add("cDsiGT30:", YesNo(sinceInstall > 30));
  add("cDaGT0:", YesNo(d.cDaysActive > 0));
  add("cDaGT1:", YesNo(d.cDaysActive > 1));
  add("cDaGT7:", YesNo(d.cDaysActive > 7));
  add("cDaGT30:", YesNo(d.cDaysActive > 30));
  kw.emplace_back("QIVSDKVersion:2.1.1");
  add("cFill3First:", std::to_string(QIVAdFillHelper::GetCFillFirst3()));
  add("cFill3Last:", std::to_string(QIVAdFillHelper::GetCFillLast3()));
  add("cFill20First:", std::to_string(QIVAdFillHelper::GetCFillFirst20()));
  add("cFill20Last:", std::to_string(QIVAdFillHelper::GetCFillLast20()));
  add("cFillLt:", std::to_string(QIVAdFillHelper::GetCFillLT()));
  kw.emplace_back("endKW:YES");
  return kw;
}

// Adds up the size of all conditions first, then builds the local list and evaluates. Anything
// thrown on the way is logged, reported to both analytics services and answered with false, so
// callers need no handler for standard exceptions.
bool QIVUtilities::RemoteKeywordsApply(const std::vector<std::string>& remoteKw) {
  QIVDebug::LogC("RemoteKeywordsApply()");
  try {
    size_t total = 0;
    for (const std::string& c : remoteKw) total += c.size();
    // The limit covers the conditions together, not each one, and is checked before any
    // evaluation; a total exactly at the limit still passes.
    if (total > KeywordExpression::MAX_TEXT) {
      engine::Log::Warning("QIVUtilities", "a keyword check of " + std::to_string(total) +
                                               " bytes is past the 64 KiB limit; it answers false");
      return false;
    }
    const std::vector<std::string> local = GetKeywords();
    return KeywordExpression::AnyHolds(remoteKw, KeywordExpression::Local(local));
  } catch (const std::exception& e) {
    std::string text;
    // Each condition is cut to 200 bytes, so a long one cannot flood the log.
    for (const std::string& c : remoteKw) text += (text.empty() ? "" : ", ") + c.substr(0, 200);
    QIVDebug::LogC("RemoteKeywordsApply Exception with remoteKw: " + text);
    EventParams p = QIVRemoteConfig::StandardEventParams();
    p.Set("cDetails", LimitTo100Chars(e.what()));
    QIVAnalytics::Shared().SendFirebaseEvent("cKeywordCheckException", p);
    QIVAnalytics::Shared().SendAFEvent("cKeywordCheckException", p);
    return false;
  }
}

void QIVUtilities::LogLocalKeywords() {
  nlohmann::json batch = nlohmann::json::array();
  for (const std::string& k : GetKeywords()) {
    batch.push_back(k);
    if (batch.size() == KEYWORD_LOG_BATCH) {
      QIVDebug::LogC("local Keywords: " + batch.dump(2));
      batch = nlohmann::json::array();
    }
  }
  // Prints the remainder: 34 keywords give a batch of 22 and then one of 12. When the count is an
  // exact multiple of 22, this last line shows an empty array.
  QIVDebug::LogC("local Keywords: " + batch.dump(2));
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVUtilities", engine::ResetStage::SdkHelpers,
                                                           [] { QIV::Helpers::QIVUtilities::UseScreen(nullptr); }};
}  // namespace
