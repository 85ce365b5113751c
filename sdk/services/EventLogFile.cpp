#include "sdk/services/EventLogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/storage/SafeFile.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "EventLog";

// Formats epoch milliseconds as UTC: 86400123 gives 1970-01-02T00:00:00.123Z.
std::string IsoTime(int64_t ms) {
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
  return buf;
}
}  // namespace

EventLogFile::EventLogFile(std::string path, uint64_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes), _kept(KeptValues::PathBeside(_path)) {
  _worker = std::thread([this] {
    try {
      Run();
    } catch (const std::exception& e) {
      engine::Log::Error(TAG, std::string("the writer stopped: ") + e.what() + "; service events are not kept");
      std::lock_guard lock(_mutex);
      _stop = true;
      _written = _accepted;
      _drained.notify_all();
    }
  });
}

EventLogFile::~EventLogFile() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_one();
  _worker.join();
  if (_fd >= 0) ::close(_fd);
  _kept.SaveIfChanged();  // a value set after the worker's last batch
}

// "logs/events.jsonl" becomes "logs/events.1.jsonl"; a path without that suffix, such as
// "log.txt", becomes "log.txt.1".
std::string EventLogFile::RotatedPath(const std::string& path) {
  const std::string suffix = ".jsonl";
  if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return path.substr(0, path.size() - suffix.size()) + ".1.jsonl";
  }
  return path + ".1";
}

void EventLogFile::Write(ServiceRecord record) {
  {
    std::lock_guard lock(_mutex);
    if (_queue.size() >= MAX_QUEUED) {
      // A dropped record is not counted in _accepted, so Flush() does not wait for it.
      ++_dropped;
      return;
    }
    _queue.push_back(std::move(record));
    ++_accepted;
    // The first record of a batch wakes the worker, which then gathers for WRITE_INTERVAL; waking
    // it per record would cost the main thread a system call per event.
    if (_queue.size() != 1 && _queue.size() < WAKE_AT) return;
  }
  // Reached when the queue holds 1 record or at least 512. From 2 to 511 the worker has already
  // been woken and is gathering.
  _wake.notify_one();
}

uint64_t EventLogFile::Wakes() const {
  std::lock_guard lock(_mutex);
  return _wakes;
}

void EventLogFile::Flush() {
  std::unique_lock lock(_mutex);
  _flushRequested = true;
  _wake.notify_one();
  // The count includes records other threads add during the wait. Records lost to a disk error
  // count as written too, so a failing disk does not block this forever.
  _drained.wait(lock, [&] { return _written == _accepted || _stop; });
}

std::string EventLogFile::FormatLine(const ServiceRecord& r) {
  nlohmann::ordered_json j;
  j["t"] = r.timeMs;
  j["time"] = IsoTime(r.timeMs);
  j["service"] = ServiceLabel(r.service);
  j["type"] = r.type;
  j["name"] = r.name;
  if (!r.params.empty()) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& entry : r.params) {
      // The member by reference, not a structured binding: clang 14 cannot capture those.
      nlohmann::ordered_json& slot = p[entry.first];
      std::visit(
          [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
              slot = nullptr;
            } else {
              slot = v;
            }
          },
          entry.second);
    }
    j["params"] = std::move(p);
  }
  if (!r.refused.empty()) j["refused"] = r.refused;
  // Invalid UTF-8 is replaced instead of throwing, since an exception on the worker thread would
  // end the process. Line breaks inside strings are escaped, so a record stays on one line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool EventLogFile::OpenFile() {
  if (_fd >= 0) return true;
  engine::SafeFile file = engine::SafeFile::OpenWrite(_path, engine::SafeFile::Mode::Append);
  if (!file.Ok()) {
    if (!_openFailedTold) engine::Log::Error(TAG, file.Error() + "; service events are not kept");
    _openFailedTold = true;
    return false;
  }
  _openFailedTold = false;
  struct stat st {};
  _size = fstat(file.Fd(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  _fd = file.Release();
  return true;
}

void EventLogFile::WritePending(std::string& pending) {
  if (pending.empty() || _fd < 0) return;
  if (!engine::SafeFile::WriteAll(_fd, pending)) {
    // The save store already tells the player about a full disk; this log is secondary, so it
    // says so once, until a write gets through to the disk again.
    if (!_writeFailedTold) engine::Log::Warning(TAG, "cannot write " + _path + " (disk full?); service records are lost");
    _writeFailedTold = true;
  } else {
    _writeFailedTold = false;
  }
  pending.clear();
}

void EventLogFile::WriteBatch(const std::vector<ServiceRecord>& batch) {
  std::string pending;
  for (const ServiceRecord& r : batch) {
    if (!OpenFile()) return;
    pending += FormatLine(r);
    pending += '\n';
    if (_size + pending.size() >= _maxBytes) {
      WritePending(pending);
      ::close(_fd);
      _fd = -1;
      std::error_code ec;
      std::filesystem::rename(_path, RotatedPath(_path), ec);
      if (ec) engine::Log::Warning(TAG, "cannot rotate " + _path + ": " + ec.message());
      OpenFile();  // the fresh file exists at once, for readers that follow it
    }
  }
  if (_fd >= 0) {
    _size += pending.size();
    WritePending(pending);
  }
}

void EventLogFile::Run() {
  std::vector<ServiceRecord> batch;
  for (;;) {
    uint64_t dropped = 0;
    bool stopping = false;
    {
      std::unique_lock lock(_mutex);
      // Asleep while there is nothing to write: a game standing still must not wake every 10 ms.
      _wake.wait(lock, [&] { return _stop || _flushRequested || !_queue.empty(); });
      _wake.wait_for(lock, WRITE_INTERVAL, [&] { return _stop || _flushRequested || _queue.size() >= WAKE_AT; });
      _flushRequested = false;
      ++_wakes;
      batch.swap(_queue);
      dropped = _dropped;
      _dropped = 0;
      stopping = _stop;
    }
    WriteBatch(batch);
    if (dropped > 0) {
      ServiceRecord note;
      note.service = ServiceName::Crash;
      note.type = "dropped";
      note.name = std::to_string(dropped) + " records dropped while the disk was slow";
      WriteBatch({note});
    }
    // After the records: a value is never kept as recorded before its record is in the log.
    _kept.SaveIfChanged();
    {
      std::lock_guard lock(_mutex);
      _written += batch.size();
    }
    batch.clear();
    _drained.notify_all();
    if (stopping) {
      std::lock_guard lock(_mutex);
      if (_queue.empty()) return;
    }
    if (batch.capacity() > 4 * WAKE_AT) batch.shrink_to_fit();
  }
}

}  // namespace QIV::Services
