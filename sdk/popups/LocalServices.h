#pragma once
// The platform services of this desktop build, assembled: each records what it is asked into one
// event sink, and the consent form and the review dialog are drawn as popups, which is why the
// assembly sits here above both the services and the popups.
#include <memory>
#include <string>

#include "sdk/services/SdkServices.h"

namespace QIV::Services {

// events.jsonl (rotated) in dataDir, and crash.log there when the process dies on a fatal signal.
// The consent platform draws its form with `consentForm` (none: it cannot show one) and asks for
// the vendors of `vendors`.
ServiceSet MakeLocalServices(const std::string& dataDir, const std::string& deviceId, AttributionAnswer answer = {},
                             ConsentPlatformSettings consent = {}, std::unique_ptr<ConsentFormView> consentForm = {},
                             ConsentVendorList vendors = {});
// Everything recorded in memory; `sink` is set to the set's sink (owned by the set). The consent
// platform answers at the next Pump.
ServiceSet MakeMemoryServices(MemoryEventSink*& sink, bool analyticsReady = true);

}  // namespace QIV::Services
