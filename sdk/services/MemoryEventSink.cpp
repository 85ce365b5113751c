/*
 * Appends records to a vector under one mutex and answers queries with copies, so a caller can go
 * on reading its result while another thread writes or clears.
 */
#include "sdk/services/MemoryEventSink.h"

namespace QIV::Services {

void MemoryEventSink::Write(ServiceRecord record) {
  std::lock_guard lock(_mutex);
  _records.push_back(std::move(record));
}

std::vector<ServiceRecord> MemoryEventSink::Records() const {
  std::lock_guard lock(_mutex);
  return _records;
}

std::vector<ServiceRecord> MemoryEventSink::Find(ServiceName service, const std::string& type,
                                                 const std::string& name) const {
  std::lock_guard lock(_mutex);
  std::vector<ServiceRecord> out;
  for (const ServiceRecord& r : _records) {
    // `type` is a std::string, so this compares the text of the record's C string, not its
    // address.
    if (r.service == service && type == r.type && (name.empty() || r.name == name)) out.push_back(r);
  }
  return out;
}

void MemoryEventSink::Clear() {
  std::lock_guard lock(_mutex);
  _records.clear();
}

}  // namespace QIV::Services
