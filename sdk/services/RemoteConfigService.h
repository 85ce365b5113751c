#pragma once
// The remote-configuration service as the SDK uses it: defaults, settings, a fetch of the server's
// values, their activation, and the values read by key. Every completion runs on the main thread
// (posted through engine::MainThreadQueue), in the order the calls were made; a service that is
// destroyed with a call pending never completes it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace QIV::Services {

struct RemoteTask {
  enum class Outcome { Completed, Failed, Cancelled };
  Outcome outcome = Outcome::Completed;
  std::string error;  // Failed: what went wrong ("" when the service gave no message)
};

struct RemoteConfigSettings {
  int64_t minimumFetchIntervalMs = 12 * 3'600'000;
  int64_t fetchTimeoutMs = 0;  // 0: the service's own time-out (60 s)
};

struct RemoteFetchInfo {
  enum class Status { NoFetchYet, Success, Failure, Pending };
  Status status = Status::NoFetchYet;
  std::string failureReason;  // Failure: the service's name for why ("Error", "Timeout", ...)
  int64_t fetchTimeMs = 0;    // epoch ms of the values last fetched (0: none)
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void SetConfigSettings(const RemoteConfigSettings& settings) = 0;
  virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void(RemoteTask)> done) = 0;
  virtual void FetchAsync(std::function<void(RemoteTask)> done) = 0;
  virtual RemoteFetchInfo Info() const = 0;
  // changed: the fetched values differ from the active ones (which they become).
  virtual void ActivateAsync(std::function<void(RemoteTask, bool changed)> done) = 0;
  // The active value, else the default, else "".
  virtual std::string GetString(const std::string& key) const = 0;
};

}  // namespace QIV::Services
