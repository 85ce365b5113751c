#pragma once
// events.jsonl: one JSON object per line, written by a worker thread so a frame never waits on
// the disk (records are handed over under a lock and written in batches 10 ms after the first record of each). When the file passes its size limit it becomes events.1.jsonl (replacing an older
// one) and a fresh file starts. If the disk stalls, at most MAX_QUEUED records wait; later ones
// are dropped and counted in a line written once the queue drains.
//
// A line: {"t":1766520000123,"time":"2026-12-23T20:00:00.123Z","service":"analytics",
//          "type":"event","name":"cColdLaunch","params":{...}} (+ "refused":"..." when a real
// service would have refused it).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/services/KeptValues.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class EventLogFile : public EventSink {
 public:
  static constexpr uint64_t DEFAULT_MAX_BYTES = 10ull * 1024 * 1024;
  static constexpr size_t MAX_QUEUED = 100000;
  // Records reach the file within this interval of the first of them, or as soon as WAKE_AT are
  // waiting; with none waiting the worker sleeps.
  static constexpr std::chrono::milliseconds WRITE_INTERVAL{10};
  static constexpr size_t WAKE_AT = 512;

  explicit EventLogFile(std::string path, uint64_t maxBytes = DEFAULT_MAX_BYTES);
  ~EventLogFile() override;  // writes what is queued, then stops the worker
  EventLogFile(const EventLogFile&) = delete;
  EventLogFile& operator=(const EventLogFile&) = delete;

  void Write(ServiceRecord record) override;
  void Flush() override;
  // Kept in events.values.json beside the log, written by the worker after the records it holds.
  std::optional<std::string> KeptValue(std::string_view key) const override { return _kept.Get(key); }
  void KeepValue(const std::string& key, const std::string& value) override { _kept.Set(key, value); }
  const std::string& Path() const { return _path; }
  // Times the worker has woken to write (for checking that it sleeps while nothing comes).
  uint64_t Wakes() const;
  static std::string RotatedPath(const std::string& path);  // events.jsonl -> events.1.jsonl
  static std::string FormatLine(const ServiceRecord& record);

 private:
  void Run();
  void WriteBatch(const std::vector<ServiceRecord>& batch);
  bool OpenFile();
  void WritePending(std::string& pending);

  std::string _path;
  uint64_t _maxBytes;
  KeptValues _kept;
  int _fd = -1;
  uint64_t _size = 0;
  bool _openFailedTold = false;
  bool _writeFailedTold = false;

  mutable std::mutex _mutex;
  std::condition_variable _wake, _drained;
  std::vector<ServiceRecord> _queue;
  uint64_t _written = 0, _accepted = 0;  // records taken off the queue / put on it
  uint64_t _dropped = 0;
  uint64_t _wakes = 0;
  bool _stop = false;
  bool _flushRequested = false;
  std::thread _worker;
};

}  // namespace QIV::Services
