#pragma once
// The last breadcrumbs and the custom keys, kept in fixed memory so a fatal-signal handler can
// write them to crash.log without allocating or locking. Texts longer than an entry are cut.
// Only the main thread adds; the handler only reads.
#include <cstddef>
#include <string>
#include <string_view>

namespace QIV::Services {

class CrashBreadcrumbs {
 public:
  static constexpr size_t RING = 256;      // breadcrumbs kept
  static constexpr size_t TEXT = 160;      // bytes per breadcrumb or key value
  static constexpr size_t KEYS = 48;       // custom keys kept
  static constexpr size_t KEY_NAME = 48;   // bytes per key name

  static void Add(std::string_view breadcrumb);
  static void SetKey(std::string_view name, std::string_view value);
  // SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT write crash.log at path, then the signal takes
  // its default course (the process still dies with it).
  static void InstallHandler(const std::string& crashLogPath);
  static void UninstallHandler();
  // The report as text (the handler writes the same form).
  static std::string Report(int signal);
  static void Reset();
};

}  // namespace QIV::Services
