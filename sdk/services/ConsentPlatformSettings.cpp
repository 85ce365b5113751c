/*
 * Turns the comma-separated key=value text into a settings object. Parse fills a local object that
 * starts from the defaults and hands it over after the last part is accepted, so a failure changes
 * nothing but the error text.
 */
#include "sdk/services/ConsentPlatformSettings.h"

#include <charconv>

namespace QIV::Services {
namespace {
// The number must use up the whole text, so "", "5x" and "+5" are refused; out is written on
// success alone.
bool ParseCount(const std::string& text, int max, int& out) {
  int v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 0 || v > max) return false;
  out = v;
  return true;
}
}  // namespace

bool ConsentPlatformSettings::Parse(const std::string& text, ConsentPlatformSettings& out, std::string& error) {
  if (text.size() > 200) {
    error = "consent settings longer than 200 characters";
    return false;
  }
  ConsentPlatformSettings s;
  size_t at = 0;
  // Empty text skips the loop and gives the defaults. After a trailing comma, at equals the text's
  // size, so "form=yes," yields an empty last part, which is refused for having no '='.
  while (at <= text.size() && !text.empty()) {
    const size_t comma = text.find(',', at);
    const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t eq = part.find('=');
    const std::string key = part.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
    bool ok = eq != std::string::npos;
    if (!ok) {
    } else if (key == "status") {
      if (value == "auto") {
        s.status = Status::Auto;
      } else if (value == "unknown") {
        s.status = Status::Unknown;
      } else if (value == "not-required") {
        s.status = Status::NotRequired;
      } else if (value == "required") {
        s.status = Status::Required;
      } else if (value == "obtained") {
        s.status = Status::Obtained;
      } else {
        ok = false;
      }
    } else if (key == "form") {
      ok = value == "yes" || value == "no";
      // Stored even when the value is bad, because s is then dropped by the error return.
      s.formAvailable = value == "yes";
    } else if (key == "update-fails") {
      ok = ParseCount(value, MAX_FAILS, s.updateFailures);
    } else if (key == "load-fails") {
      ok = ParseCount(value, MAX_FAILS, s.loadFailures);
    } else if (key == "latency") {
      ok = ParseCount(value, MAX_LATENCY_FRAMES, s.latencyFrames);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "bad consent setting \"" + part.substr(0, 40) +
              "\" (status=auto|unknown|not-required|required|obtained, form=yes|no, update-fails=0-100, "
              "load-fails=0-100, latency=0-3600 frames)";
      return false;
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  out = s;
  return true;
}

}  // namespace QIV::Services
