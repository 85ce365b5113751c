#pragma once
// What the program may ask of the device: identity, OS, locale, an advertising-identifier stand-in
// and opening web addresses. Desktop answers here; mobile builds would answer from the platform.
#include <cstdint>
#include <string>

namespace engine {

class Device {
 public:
  // The version string and the integer version code (major * 10000 + minor * 100 + patch). Both
  // can be overridden from the environment (TILESTACK_APP_VERSION, TILESTACK_VERSION_CODE) so an
  // update can be played without rebuilding; a bad override is logged once and ignored.
  static std::string AppVersion();
  static int32_t AppVersionCode();
  static std::string AppIdentifier();
  static std::string Installer();
  static std::string OperatingSystem();  // e.g. "Linux 6.1.0 x86_64"
  static std::string Locale();           // e.g. "en-US", from LC_ALL / LC_MESSAGES / LANG
  // A random per-install id kept in <dataDir>/advertising-id (created on first call).
  static std::string AdvertisingId();
  static void SetDataDirectory(const std::string& dir);
  static const std::string& DataDirectory();

  // Only http, https and mailto addresses with no control characters are opened, by starting the
  // desktop's opener directly (no shell), so a crafted address cannot run a command.
  static bool IsSafeUrl(const std::string& url);
  static bool OpenURL(const std::string& url);
};

}  // namespace engine
