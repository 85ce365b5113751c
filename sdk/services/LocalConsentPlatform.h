#pragma once
// The consent platform on this desktop build, a stand-in for a TCF v2.2 consent-management SDK.
// It answers consent-information updates and form loads after its configured latency (from
// Pump, on the main thread), failing the first ones as configured, and shows its form through a
// ConsentFormView (Accept all, Reject all, a manage view with a switch per purpose). An answer is
// written as the IABTCF_* values such a platform keeps in the device's default shared preferences,
// here the save store, with a core-segment TC string; from then on it reports consent obtained.
// Every request and answer becomes a record of service "consent".
#include <functional>
#include <memory>
#include <vector>

#include "sdk/services/ConsentFormView.h"
#include "sdk/services/ConsentPlatform.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/ConsentVendorList.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class LocalConsentPlatform : public ConsentPlatform {
 public:
  // Not a registered consent platform: an id no registered one has (the field's largest value).
  static constexpr int CMP_ID = 4095;
  static constexpr int CMP_VERSION = 1;
  static constexpr int POLICY_VERSION = 4;  // TCF v2.2

  LocalConsentPlatform(EventSink& sink, ConsentPlatformSettings settings);
  ~LocalConsentPlatform() override;

  void UseView(std::unique_ptr<ConsentFormView> view);
  // The vendors an answer gives consent and legitimate interest to (none until set).
  void UseVendorList(ConsentVendorList vendors);
  ConsentFormView* View() const;

  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, std::function<void()> onSuccess,
                                std::function<void(const std::string& error)> onFailure) override;
  ConsentStatus GetConsentStatus() const override;
  bool IsConsentFormAvailable() const override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                       std::function<void(const std::string& error)> onFailure) override;
  void Pump() override;

  // Writes the answer's IABTCF_* values at time nowMs for those vendors (also what the form does).
  static void WriteTcfValues(const ConsentChoice& choice, int64_t nowMs, const ConsentVendorList& vendors = {});

  struct State;  // shared with the forms it hands out, which may outlive it

 private:
  std::shared_ptr<State> _state;
};

}  // namespace QIV::Services
