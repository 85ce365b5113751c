#include "sdk/services/CrashBreadcrumbs.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "engine/storage/SafeFile.h"

namespace QIV::Services {
namespace {

struct Entry {
  char text[CrashBreadcrumbs::TEXT];
};
struct Key {
  char name[CrashBreadcrumbs::KEY_NAME];
  char value[CrashBreadcrumbs::TEXT];
};

Entry g_ring[CrashBreadcrumbs::RING];
std::atomic<size_t> g_count{0};  // breadcrumbs ever added
Key g_keys[CrashBreadcrumbs::KEYS];
std::atomic<size_t> g_keyCount{0};
char g_path[4096];
std::atomic<bool> g_installed{false};
const int FATAL[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof FATAL / sizeof FATAL[0]];

// Keeps at most cap - 1 bytes and always ends with a zero: a 200-byte breadcrumb in a 160-byte
// slot keeps its first 159 bytes.
void CopyCut(char* dst, size_t cap, std::string_view src) {
  const size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// Everything below runs inside the signal handler: only write(2) and fixed buffers.
struct Out {
  int fd;
  std::string* text;  // when building the report for Report()
  void Put(const char* s) const {
    const size_t n = std::strlen(s);
    if (text) {
      text->append(s, n);
    } else if (fd >= 0 && n > 0) {
      ssize_t ignored = ::write(fd, s, n);
      (void)ignored;
    }
  }
  void PutNumber(long long v) const {
    char buf[24];
    int i = 23;
    buf[i] = '\0';
    const bool negative = v < 0;
    // Subtracting from zero in unsigned arithmetic gives the magnitude even for the lowest long
    // long, whose plain negation would overflow.
    unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      buf[--i] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && i > 1);
    if (negative) buf[--i] = '-';
    Put(buf + i);
  }
};

void WriteReport(const Out& out, int signal) {
  out.Put("tilestack crashed with signal ");
  out.PutNumber(signal);
  out.Put("\ncustom keys:\n");
  const size_t keys = g_keyCount.load();
  for (size_t k = 0; k < keys && k < CrashBreadcrumbs::KEYS; ++k) {
    out.Put("  ");
    out.Put(g_keys[k].name);
    out.Put(" = ");
    out.Put(g_keys[k].value);
    out.Put("\n");
  }
  const size_t count = g_count.load();
  const size_t kept = count < CrashBreadcrumbs::RING ? count : CrashBreadcrumbs::RING;
  out.Put("last breadcrumbs, oldest first (");
  out.PutNumber(static_cast<long long>(kept));
  out.Put(" of ");
  out.PutNumber(static_cast<long long>(count));
  out.Put("):\n");
  // Entry i lives in slot i % RING. With 300 added and 256 kept, i runs from 44 to 299, reading
  // slots 44 to 255 and then 0 to 43, which is oldest to newest.
  for (size_t i = count - kept; i < count; ++i) {
    out.Put("  ");
    out.Put(g_ring[i % CrashBreadcrumbs::RING].text);
    out.Put("\n");
  }
}

void OnFatal(int signal) {
  // Never through a link: the report holds the player's ids.
  const int fd = engine::SafeFile::OpenForCrashReport(g_path);
  if (fd >= 0) {
    WriteReport(Out{fd, nullptr}, signal);
    ::close(fd);
  }
  // Die of the same signal, so the parent (and a core dump) sees the real cause.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void CrashBreadcrumbs::Add(std::string_view breadcrumb) {
  const size_t at = g_count.load(std::memory_order_relaxed);
  CopyCut(g_ring[at % RING].text, TEXT, breadcrumb);
  g_count.store(at + 1, std::memory_order_release);
}

void CrashBreadcrumbs::SetKey(std::string_view name, std::string_view value) {
  const size_t n = g_keyCount.load();
  for (size_t k = 0; k < n; ++k) {
    // Stored names are already cut, so the new name is cut the same way before comparing; two
    // names that share their first 47 bytes are one key.
    if (std::string_view(g_keys[k].name) == name.substr(0, KEY_NAME - 1)) {
      CopyCut(g_keys[k].value, TEXT, value);
      return;
    }
  }
  // A full table drops new names, while the loop above still updates existing ones.
  if (n >= KEYS) return;
  CopyCut(g_keys[n].name, KEY_NAME, name);
  CopyCut(g_keys[n].value, TEXT, value);
  g_keyCount.store(n + 1);
}

void CrashBreadcrumbs::InstallHandler(const std::string& crashLogPath) {
  CopyCut(g_path, sizeof g_path, crashLogPath);
  // A repeated call changes the path but not the signal setup; registering again would save
  // OnFatal itself as the previous action and lose the real one.
  if (g_installed.exchange(true)) return;
  struct sigaction sa {};
  sa.sa_handler = OnFatal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = static_cast<int>(SA_RESETHAND);
  for (size_t i = 0; i < sizeof FATAL / sizeof FATAL[0]; ++i) sigaction(FATAL[i], &sa, &g_previous[i]);
}

void CrashBreadcrumbs::UninstallHandler() {
  // Without an earlier install, g_previous holds nothing worth restoring.
  if (!g_installed.exchange(false)) return;
  for (size_t i = 0; i < sizeof FATAL / sizeof FATAL[0]; ++i) sigaction(FATAL[i], &g_previous[i], nullptr);
}

std::string CrashBreadcrumbs::Report(int signal) {
  std::string text;
  WriteReport(Out{-1, &text}, signal);
  return text;
}

void CrashBreadcrumbs::Reset() {
  // The texts stay in their slots, but with both counters at zero no report reads them.
  g_count.store(0);
  g_keyCount.store(0);
}

}  // namespace QIV::Services
