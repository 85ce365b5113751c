#pragma once
// One process-wide logger. Every line carries a level and a source tag:
//   "12.345 W [BoardTrie] message". SDK debug lines and breadcrumbs go through here too.
// Thread-safe for writing (a mutex around the sink) although the game itself is single-threaded.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

  static void Write(LogLevel level, std::string_view tag, std::string_view message);
  static void Debug(std::string_view tag, std::string_view message) { Write(LogLevel::Debug, tag, message); }
  static void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
  static void Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
  static void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static bool Enabled(LogLevel level) { return level >= Level(); }
  // Replaces the stderr sink (tests capture lines this way). An empty sink restores stderr.
  static void SetSink(Sink sink);
  // Parses "debug|info|warning|error|off"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& out);
};

// Collects log lines for a test's lifetime and restores the previous sink afterwards.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return _text; }
  bool Contains(std::string_view needle) const { return _text.find(needle) != std::string::npos; }
  int Count(LogLevel level) const;

 private:
  std::string _text;
  int _counts[5] = {0, 0, 0, 0, 0};
  LogLevel _previousLevel;
};

}  // namespace engine
