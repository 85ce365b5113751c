#pragma once
// Keeps every record in memory, for tests that check what reached the services.
#include <mutex>
#include <string>
#include <vector>

#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class MemoryEventSink : public EventSink {
 public:
  void Write(ServiceRecord record) override;
  std::vector<ServiceRecord> Records() const;
  // Records of one service and type, optionally only those named `name`.
  std::vector<ServiceRecord> Find(ServiceName service, const std::string& type, const std::string& name = "") const;
  int Count(ServiceName service, const std::string& type, const std::string& name = "") const {
    return static_cast<int>(Find(service, type, name).size());
  }
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<ServiceRecord> _records;
};

}  // namespace QIV::Services
