#pragma once
// The install-attribution service on this desktop build. Events and the customer id become
// records in the sink (the developer key never does: only whether one was given). Once started it
// answers its listener on the main thread some frames later (90: about 1.5 s), from Pump(), so
// a headless run and a window see the same: "Organic" by default,
// or a non-organic source and campaign, or a failure, as the program was told.
#include <optional>
#include <set>
#include <string>

#include "sdk/services/AttributionService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

struct AttributionAnswer {
  enum class Kind { Organic, NonOrganic, Fail, None };
  Kind kind = Kind::Organic;
  std::string source, campaign;  // non-organic
  std::string message;           // fail
  // "organic", "non-organic:SOURCE,CAMPAIGN", "fail:MESSAGE" or "none"; false for anything else.
  static bool Parse(const std::string& text, AttributionAnswer& out);
};

class LocalAttributionService : public AttributionService {
 public:
  static constexpr size_t MAX_EVENT_NAME = 45;
  static constexpr size_t MAX_VALUE = 1000;

  LocalAttributionService(EventSink& sink, std::string deviceId, AttributionAnswer answer = {}, int delayFrames = 90)
      : _sink(sink), _deviceId(std::move(deviceId)), _answer(std::move(answer)), _delayFrames(delayFrames) {}

  void Init(const std::string& devKey, ConversionListener* listener) override;
  void StartSdk() override;
  void SetAnonymize(bool anonymize) override;
  void SetCustomerUserId(const std::string& id) override;
  void SetSharingFilter(const std::vector<std::string>& partners) override;
  void LogEvent(const std::string& name, AttributionParams params) override;
  std::string DeviceId() const override { return _deviceId; }
  void Pump() override;
  // The conversion text the service would deliver for its answer (JSON object).
  std::string ConversionText() const;

 private:
  ServiceRecord Record(const char* type, const std::string& name) const;
  EventSink& _sink;
  std::string _deviceId;
  AttributionAnswer _answer;
  int _delayFrames;
  int _framesSinceStart = 0;
  ConversionListener* _listener = nullptr;
  bool _initialized = false, _started = false, _answered = false, _anonymize = false;
  std::optional<std::string> _pendingCustomerId;
  std::set<std::string> _told;
  std::optional<std::string> _customerUserId, _sharingFilter;  // the last recorded
};

}  // namespace QIV::Services
