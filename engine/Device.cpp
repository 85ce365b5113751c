#include "engine/Device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fstream>
#include <random>

#include "engine/Log.h"
#include "engine/storage/SafeFile.h"

extern char** environ;

namespace engine {
namespace {
// Empty until the program names its data directory: a test or tool that never does keeps its
// advertising id in memory instead of leaving a file wherever it was started.
std::string& DataDir() {
  static std::string dir;
  return dir;
}
}  // namespace

std::string Device::AppVersion() {
  if (const char* env = std::getenv("TILESTACK_APP_VERSION"); env && *env) {
    const std::string text = env;
    // A version is a short printable word; anything else would end up in every event.
    bool ok = text.size() <= 32;
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7F.
    for (char c : text) ok = ok && c > 0x20 && c < 0x7F;
    if (ok) return text;
    static bool told = false;
    if (!told) Log::Warning("Device", "TILESTACK_APP_VERSION is not a short printable word; using " TILESTACK_VERSION);
    told = true;
  }
  return TILESTACK_VERSION;
}

int32_t Device::AppVersionCode() {
  if (const char* env = std::getenv("TILESTACK_VERSION_CODE"); env && *env) {
    int32_t code = 0;
    const char* end = env + std::strlen(env);
    const auto [ptr, ec] = std::from_chars(env, end, code);
    // ptr == end refuses trailing text such as "12a", and ec reports a number too large for
    // int32_t.
    if (ec == std::errc() && ptr == end && code >= 0) return code;
    static bool told = false;
    if (!told) Log::Warning("Device", "TILESTACK_VERSION_CODE is not a whole number from 0 to 2147483647; ignored");
    told = true;
  }
  // From the built version "major.minor.patch".
  int32_t parts[3] = {0, 0, 0};
  const std::string_view built = TILESTACK_VERSION;
  size_t at = 0;
  for (int k = 0; k < 3 && at <= built.size(); ++k) {
    const size_t dot = built.find('.', at);
    const std::string_view part = built.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    // A part without leading digits leaves its 0 in place, and so does a missing part: "2.1" gives
    // 20100.
    std::from_chars(part.data(), part.data() + part.size(), parts[k]);
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  // "1.4.2" gives 10402. Minor and patch must stay below 100 for codes to keep their order, as
  // 1.0.100 and 1.1.0 both give 10100.
  return parts[0] * 10000 + parts[1] * 100 + parts[2];
}
std::string Device::AppIdentifier() { return "com.qiv.tilestack"; }
std::string Device::Installer() { return "desktop"; }

std::string Device::OperatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string Device::Locale() {
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    if (!value || !*value) continue;
    std::string s = value;
    // Ends the search instead of trying the next variable, so LC_ALL=C gives "en-US" even when
    // LANG names another language.
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) break;
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de_DE", then "de-DE" below.
    s = s.substr(0, s.find_first_of(".@"));
    for (char& c : s) {
      if (c == '_') c = '-';
    }
    return s;
  }
  return "en-US";
}

void Device::SetDataDirectory(const std::string& dir) { DataDir() = dir; }
const std::string& Device::DataDirectory() { return DataDir(); }

std::string Device::AdvertisingId() {
  static std::string cached;
  static std::string cachedFor;
  if (!cached.empty() && cachedFor == DataDir()) return cached;
  const std::string path = DataDir().empty() ? std::string() : DataDir() + "/advertising-id";
  if (!path.empty()) {
    std::string text, why;
    if (SafeFile::ReadAll(path, text, why, 4096)) {
      const std::string id = text.substr(0, text.find('\n'));
      if (id.size() == 36) {
        cached = id;
        cachedFor = DataDir();
        return cached;
      }
    } else if (errno != ENOENT) {
      Log::Warning("Device", "cannot read the advertising id: " + why + "; making a new one");
    }
  }
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  const char* hex = "0123456789abcdef";
  std::string id(36, '-');
  for (size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    id[i] = hex[gen() & 15u];
  }
  id[14] = '4';                      // version 4
  id[19] = hex[8 + (gen() & 3u)];    // variant 10xx
  if (!path.empty()) {
    std::string why;
    if (!SafeFile::WriteAtomically(path, id + "\n", why)) {
      Log::Warning("Device", "cannot store the advertising id (" + why + "); it will change next start");
    }
  }
  cached = id;
  cachedFor = DataDir();
  return cached;
}

bool Device::IsSafeUrl(const std::string& url) {
  if (url.empty() || url.size() > 2048) return false;
  for (char ch : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
    // test below.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c == 0x7F) return false;  // no spaces, controls or newlines
  }
  auto starts = [&](const char* p) {
    const std::string prefix = p;
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != prefix[i]) return false;
    }
    return true;
  };
  return starts("https://") || starts("http://") || starts("mailto:");
}

bool Device::OpenURL(const std::string& url) {
  if (!IsSafeUrl(url)) {
    Log::Warning("Device", "refused to open an address that is not http, https or mailto");
    return false;
  }
  // Any non-empty value makes this a dry run that logs the address and still reports success.
  if (const char* noOpen = std::getenv("TILESTACK_NO_OPEN_URL"); noOpen && *noOpen) {
    Log::Info("Device", "would open " + url);
    return true;
  }
  pid_t pid = 0;
  // argv takes pointers to non-const characters, so the address is copied into a string that
  // outlives the spawn call.
  std::string arg = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  const int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly. Success means only that a process was started,
  // not that the address opened.
  if (rc != 0) {
    Log::Warning("Device", "cannot start xdg-open to open an address");
    return false;
  }
  // Reap without blocking play: the opener returns quickly; a zombie until the next call is fine.
  int status = 0;
  // -1 matches any child, so an opener left over from an earlier call can be collected here.
  waitpid(-1, &status, WNOHANG);
  return true;
}

}  // namespace engine
