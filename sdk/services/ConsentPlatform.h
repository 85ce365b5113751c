#pragma once
// The consent-management platform for IAB TCF v2, as the SDK uses it: a consent information
// update with request parameters, the consent status, whether a form is available, loading a
// form and showing it with a dismissal callback. The platform keeps the TCF values in the device's
// shared preferences (on desktop, entries of the save store); the SDK reads them from there.
// Answers arrive later, on the main thread, from Pump().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QIV::Services {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  bool debugGeographyEnabled = false;
  std::vector<std::string> testDeviceHashedIds;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // onDismissed gets an error text when the form could not be shown, nullopt after an answer.
  virtual void Show(std::function<void(std::optional<std::string> error)> onDismissed) = 0;
};

class ConsentPlatform {
 public:
  virtual ~ConsentPlatform() = default;
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, std::function<void()> onSuccess,
                                        std::function<void(const std::string& error)> onFailure) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                               std::function<void(const std::string& error)> onFailure) = 0;
  // Main-thread turn: delivers answers that are due.
  virtual void Pump() {}
};

}  // namespace QIV::Services
