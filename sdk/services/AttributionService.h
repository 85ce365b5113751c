#pragma once
// The install-attribution service: started with a developer key and a listener for its
// conversion answer; events carry text parameters (a null value stays null).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QIV::Services {

using AttributionParams = std::vector<std::pair<std::string, std::optional<std::string>>>;

class ConversionListener {
 public:
  virtual ~ConversionListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  // Initialise with the developer key and the listener; StartSdk then starts it (first frame).
  virtual void Init(const std::string& devKey, ConversionListener* listener) = 0;
  virtual void StartSdk() = 0;
  virtual void SetDebug(bool debug) { (void)debug; }
  virtual void SetAnonymize(bool anonymize) = 0;
  virtual void SetCustomerUserId(const std::string& id) = 0;
  virtual void SetSharingFilter(const std::vector<std::string>& partners) = 0;
  virtual void LogEvent(const std::string& name, AttributionParams params) = 0;
  virtual std::string DeviceId() const = 0;
  // Main-thread turn for a service that answers later (the conversion callback).
  virtual void Pump() {}
};

}  // namespace QIV::Services
