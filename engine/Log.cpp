#include "engine/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel level = LogLevel::Info;
  Log::Sink sink;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Built on first use, so printed times count from the first call that touches the log.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
  LogState& s = State();
  // A line sent at Off would pass every threshold, so it is refused by name; kLetters has no entry
  // for it.
  if (level < s.level || level == LogLevel::Off) return;
  std::lock_guard lock(s.mutex);
  // The sink runs with the mutex held, so it must not log or replace the sink itself.
  if (s.sink) {
    s.sink(level, tag, message);
    return;
  }
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  static const char kLetters[] = {'D', 'I', 'W', 'E'};
  std::fprintf(stderr, "%8.3f %c [%.*s] %.*s\n", t, kLetters[static_cast<int>(level)], static_cast<int>(tag.size()),
               tag.data(), static_cast<int>(message.size()), message.data());
}

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::Level() { return State().level; }

void Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

// The match is exact and case-sensitive; on failure out keeps its value.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
  static const std::pair<const char*, LogLevel> kNames[] = {{"debug", LogLevel::Debug},
                                                           {"info", LogLevel::Info},
                                                           {"warning", LogLevel::Warning},
                                                           {"error", LogLevel::Error},
                                                           {"off", LogLevel::Off}};
  for (const auto& [name, level] : kNames) {
    if (text == name) {
      out = level;
      return true;
    }
  }
  return false;
}

LogCapture::LogCapture() : _previousLevel(Log::Level()) {
  Log::SetLevel(LogLevel::Debug);
  Log::SetSink([this](LogLevel level, std::string_view tag, std::string_view message) {
    _counts[static_cast<int>(level)]++;
    _text.append("[").append(tag).append("] ").append(message).append("\n");
  });
}

// The sink holds this object's address, so it has to go before the text it appends to is
// destroyed.
LogCapture::~LogCapture() {
  Log::SetSink({});
  Log::SetLevel(_previousLevel);
}

int LogCapture::Count(LogLevel level) const { return _counts[static_cast<int>(level)]; }

}  // namespace engine
