#pragma once
// What a platform service was asked to do, as the local services keep it: one line of
// events.jsonl (or one entry of the in-memory sink). The writer turns it into JSON off the main
// thread, so the main thread only fills this and hands it over.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace QIV::Services {

enum class ServiceName { Analytics, Attribution, Crash, AdNetwork, Consent, Review, RemoteConfig, Notifications };
const char* ServiceLabel(ServiceName service);  // "analytics", "attribution", "crash", ...

using RecordValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

struct ServiceRecord {
  int64_t timeMs = 0;
  ServiceName service = ServiceName::Analytics;
  const char* type = "event";  // "event", "user_property", "custom_key", "user_id", "start", ...
  std::string name;
  std::vector<std::pair<std::string, RecordValue>> params;
  std::string refused;  // why a real service would turn this down; empty when it would accept it
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Write(ServiceRecord record) = 0;
  // Returns once everything written so far is stored (tests, shutdown).
  virtual void Flush() {}
  // The value last recorded under key by a service whose backend keeps it across processes (a
  // user property, a custom key), in this process or an earlier one; none when the sink keeps no
  // such memory (then every process records its values once).
  virtual std::optional<std::string> KeptValue(std::string_view key) const { return std::nullopt; }
  virtual void KeepValue(const std::string& key, const std::string& value) {}
};

}  // namespace QIV::Services
