#include "engine/UrlOpener.h"

#include <cctype>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace engine {
namespace {
UrlOpener::Opener& Installed() {
  static UrlOpener::Opener opener;
  return opener;
}
std::vector<std::string>& History() {
  static std::vector<std::string> opened;
  return opened;
}

// prefix must be lower case, as only s is folded. The cast matters because tolower is undefined
// for negative char values.
bool StartsWithNoCase(const std::string& s, const char* prefix, size_t n) {
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool UrlOpener::IsWebUrl(const std::string& url) {
  if (url.empty() || url.size() > MAX_LENGTH) return false;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    // Refuses control characters, the space (0x20) and DEL; bytes from 0x80 up pass.
    if (c < 0x21 || c == 0x7F) return false;
  }
  size_t hostStart = 0;
  if (StartsWithNoCase(url, "https://", 8)) {
    hostStart = 8;
  } else if (StartsWithNoCase(url, "http://", 7)) {
    hostStart = 7;
  } else {
    return false;
  }
  // A host must follow: "https://" alone, or "https:///path", opens nothing sensible.
  return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' && url[hostStart] != '#';
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsWebUrl(url)) {
    Log::Warning("UrlOpener", "refused to open an address that is not an http or https web address");
    return false;
  }
  auto& history = History();
  if (history.size() >= 64) history.erase(history.begin());
  // Recorded before the opener runs, so an address stays in the history even when opening it
  // fails.
  history.push_back(url);
  Log::Info("UrlOpener", "opening " + url);
  if (Installed()) return Installed()(url);
  return Device::OpenURL(url);
}

void UrlOpener::SetOpener(Opener opener) { Installed() = std::move(opener); }
const std::vector<std::string>& UrlOpener::Opened() { return History(); }

void UrlOpener::Reset() {
  // Assigning nullptr empties the function, which sends Open back to the device's opener.
  Installed() = nullptr;
  History().clear();
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"UrlOpener", engine::ResetStage::Engine,
                                                           &engine::UrlOpener::Reset};
}  // namespace
