#include "sdk/helpers/DesktopNativeMisc.h"

#include <cctype>
#include <cstdlib>

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "NativeMisc";

// The locale name without encoding or modifier, "" for the C / POSIX locale.
std::string EnvLocale() {
  // The first variable that is set and not empty decides, even when it gives no locale: LC_ALL=C
  // returns "" although LANG names a language.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string s = value;
    // "en_US.UTF-8" becomes "en_US"; with neither mark present the whole string is kept.
    s = s.substr(0, s.find_first_of(".@"));
    if (s == "C" || s == "POSIX" || s.size() > 32) return "";
    return s;
  }
  return "";
}
}  // namespace

// Empty text is valid and means no country. On failure out is left untouched, so callers must not
// rely on it being cleared.
bool DesktopNativeMisc::ParseCountry(const std::string& text, std::string& out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  // The casts matter: a negative char passed to isalpha or toupper is undefined behaviour.
  if (text.size() != 2 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
      !std::isalpha(static_cast<unsigned char>(text[1]))) {
    return false;
  }
  out = {static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))),
         static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])))};
  return true;
}

DesktopNativeMisc::DesktopNativeMisc(const std::string& carrierCountry, const engine::Screen* screen)
    : _screen(screen) {
  if (!ParseCountry(carrierCountry, _carrier)) {
    engine::Log::Error(TAG, "carrier country \"" + carrierCountry.substr(0, 16) +
                                "\" is not two letters; running without a carrier country");
    _carrier.clear();
  }
}

void DesktopNativeMisc::nativeLogAndroid(const std::string& text) { engine::Log::Info("QIV", text); }

std::string DesktopNativeMisc::nativeGetLocaleString() { return EnvLocale(); }

std::string DesktopNativeMisc::nativeGetLocaleLanguageCode() {
  const std::string locale = EnvLocale();
  const std::string lang = locale.substr(0, locale.find_first_of("_-"));
  // One character that is not a letter rejects the whole code; an empty locale falls through and
  // returns "".
  for (char c : lang) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
  }
  return lang;
}

std::string DesktopNativeMisc::nativeGetLocaleGeo() {
  const std::string locale = EnvLocale();
  const size_t sep = locale.find_first_of("_-");
  if (sep == std::string::npos) return "";
  std::string country;
  // The length test accepts only a two-letter ending: "en_US" has its separator at 2 and length 5.
  // "zh_Hans_CN" would otherwise pass as "HA".
  return ParseCountry(locale.substr(sep + 1, 2), country) && locale.size() == sep + 3 ? country : "";
}

float DesktopNativeMisc::nativeScreenDensityScale() {
  return _screen ? _screen->PointScale() : 1.0f;
}

std::string DesktopNativeMisc::nativeGetDefSharedPrefString(const std::string& key, const std::string& defaultValue) {
  return Saving::QIVSave::LoadString(key, defaultValue);
}

int32_t DesktopNativeMisc::nativeGetDefSharedPrefInt(const std::string& key, int32_t defaultValue) {
  return Saving::QIVSave::LoadInt(key, defaultValue);
}

bool DesktopNativeMisc::nativeGetDefSharedPrefBoolean(const std::string& key, bool defaultValue) {
  return Saving::QIVSave::LoadBool(key, defaultValue);
}

// The answer is only logged here, with the id cut to 100 characters.
void DesktopNativeMisc::nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& adUnitId, bool result) {
  engine::Log::Info(TAG, "keyword check for ad " + adUnitId.substr(0, 100) + " answered " + (result ? "true" : "false"));
}

}  // namespace QIV::Helpers
