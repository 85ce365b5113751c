#pragma once
// The remote-configuration service of this desktop program: the server's values are one JSON
// document, a flat object of strings, read from a file or fetched from an http(s) address.
//
// - Fetches run on a worker thread; their completions are posted to the main thread in order.
// - A fetch within the minimum interval of the last successful one (from the same source)
//   answers from the cache in the data directory, without touching the source.
// - The time-out is the settings' value, 60 s when that is 0.
// - A document that does not parse, is not a flat object of strings, or is larger than 1 MiB is
//   a failed fetch ("InvalidDocument"); an unreachable source or an HTTP error is "Error", no
//   answer in time is "Timeout". Each failure is logged once, with why.
// - The activated values are kept in the cache too, so a restart reads what was active, and an
//   activation reports a change only when the fetched values differ from them.
// - Destroying the service abandons a fetch in progress at once; its completion never runs.
// - No source: every fetch succeeds with no server values (the defaults stand).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/services/RemoteConfigService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class DocumentRemoteConfigService : public RemoteConfigService {
 public:
  static constexpr size_t MAX_DOCUMENT = 1u << 20;
  static constexpr int64_t DEFAULT_TIMEOUT_MS = 60'000;

  // source: "", a file or an http(s) address; cacheFile: "" for none; sink may be null.
  DocumentRemoteConfigService(std::string source, std::string cacheFile, EventSink* sink);
  ~DocumentRemoteConfigService() override;

  void SetConfigSettings(const RemoteConfigSettings& settings) override;
  void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void(RemoteTask)> done) override;
  void FetchAsync(std::function<void(RemoteTask)> done) override;
  RemoteFetchInfo Info() const override;
  void ActivateAsync(std::function<void(RemoteTask, bool changed)> done) override;
  std::string GetString(const std::string& key) const override;

  // A document's values; false with the reason for anything but a flat object of strings.
  static bool ParseDocument(std::string_view text, std::map<std::string, std::string>& out, std::string& error);

 private:
  struct Core;
  struct Worker;
  void Record(const char* name, std::vector<std::pair<std::string, RecordValue>> params);

  std::shared_ptr<Core> _core;
  std::shared_ptr<Worker> _worker;
  std::vector<std::thread> _threads;
};

}  // namespace QIV::Services
