#include "sdk/helpers/QIVUtilities.h"

#include <cmath>
#include <ctime>
#include <random>

#include "engine/Device.h"
#include "engine/EpochClock.h"
#include "engine/UrlOpener.h"
#include "engine/Utf8.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/popups/DevModePopups.h"
#include "sdk/popups/PopupManager.h"

namespace QIV::Helpers {
namespace {
const engine::Screen* g_screen = nullptr;
const engine::Screen& ScreenNow() {
  static const engine::Screen fallback;
  return g_screen ? *g_screen : fallback;
}

std::tm Broken(int64_t epochMs, bool utc) {
  // Floor division: a time before 1970 still lands on the right day.
  const int64_t secs = epochMs >= 0 ? epochMs / 1000 : -((-epochMs + 999) / 1000);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (utc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  return tm;
}

std::string DateText(const std::tm& tm) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}
}  // namespace

int64_t QIVUtilities::NOW_MILLI() { return engine::EpochClock::NowMillis(); }

void QIVUtilities::UseScreen(const engine::Screen* screen) { g_screen = screen; }
int QIVUtilities::SCREEN_WIDTH() { return ScreenNow().width; }
int QIVUtilities::SCREEN_HEIGHT() { return ScreenNow().height; }
bool QIVUtilities::IS_PORTRAIT() { return SCREEN_WIDTH() < SCREEN_HEIGHT(); }

bool QIVUtilities::IS_TABLET() {
  const engine::Screen& s = ScreenNow();
  if (s.width <= 727 || s.dpi <= 0) return false;
  const double w = s.width / static_cast<double>(s.dpi), h = s.height / static_cast<double>(s.dpi);
  return std::sqrt(w * w + h * h) >= 6.5;
}

int32_t QIVUtilities::CalendarDayDifference(int64_t first, int64_t second) {
  if (second <= first) return 0;
  // Whole days of the span, then one more when the remainder crosses a UTC midnight.
  const int64_t span = second - first;
  int64_t days = span / 86'400'000;
  const std::tm shifted = Broken(first + days * 86'400'000, true);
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
  std::uniform_int_distribution<size_t> pick(0, CHARS.size() - 1);
  std::string out(static_cast<size_t>(length), '0');
  for (char& c : out) c = CHARS[pick(gen)];
  return out;
}

std::string QIVUtilities::GetAppVersion() { return engine::Device::AppVersion(); }
int32_t QIVUtilities::GetAppBuildOrVC() { return engine::Device::AppVersionCode(); }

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
  for (const auto& [k, v] : dict) out[v] = k;
  return out;
}

}  // namespace QIV::Helpers
