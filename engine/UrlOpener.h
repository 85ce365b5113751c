#pragma once
// Opens web addresses from content (popup links, button addresses) in the system browser. Only
// absolute http and https addresses with a host and no spaces or control characters pass; anything
// else (javascript:, file:, intent:, a bare word) is refused with one log line. What passes goes
// to the opener a backend or test installed; by default the desktop's own opener (no shell).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  static constexpr size_t MAX_LENGTH = 2048;
  using Opener = std::function<bool(const std::string& url)>;

  static bool IsWebUrl(const std::string& url);
  // False when refused or when the opener could not start.
  static bool Open(const std::string& url);
  // Tests and headless runs record instead of launching a browser. Empty: the desktop's opener.
  static void SetOpener(Opener opener);
  // Every address handed to an opener since the last Reset, oldest first (at most 64 kept).
  static const std::vector<std::string>& Opened();
  static void Reset();
};

}  // namespace engine
