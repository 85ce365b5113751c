#pragma once
// The analytics service on this desktop build: every accepted call becomes a record in the event
// sink. It checks what a real analytics backend would refuse (names too long or with bad
// characters, too many parameters, text values or user properties too long) and logs each kind
// of refusal once per name as an error; refused records are still kept, marked "refused".
// With collection switched off nothing is recorded. A user property is recorded when its value
// changes, and so is the user id; a process's first value is a change unless the sink kept that
// same value from an earlier process (the backend has it already).
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sdk/services/AnalyticsService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class LocalAnalyticsService : public AnalyticsService {
 public:
  static constexpr size_t MAX_NAME = 40;
  static constexpr size_t MAX_PARAMS = 25;
  static constexpr size_t MAX_TEXT_VALUE = 100;
  static constexpr size_t MAX_PROPERTY_NAME = 24;
  static constexpr size_t MAX_PROPERTY_VALUE = 36;

  explicit LocalAnalyticsService(EventSink& sink, bool ready = true) : _sink(sink), _ready(ready) {}
  bool IsReady() const override { return _ready; }
  void SetReady(bool ready) { _ready = ready; }
  bool CollectionEnabled() const { return _collection; }
  void SetCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name, std::vector<AnalyticsParam> params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;

  // Why a real backend would refuse an event name ("" when it would take it).
  static std::string CheckName(const std::string& name, size_t maxLength);

 private:
  void Refuse(const std::string& what, const std::string& why);
  EventSink& _sink;
  bool _ready;
  bool _collection = true;
  std::set<std::string> _told;
  std::map<std::string, std::string, std::less<>> _properties;  // the last value recorded of each
  std::optional<std::string> _userId;
  std::set<std::string, std::less<>> _goodNames;  // names already checked and found fine
  bool NameIsGood(const std::string& name);
};

}  // namespace QIV::Services
