/*
 * Gives each service a fixed text label, returned as a string literal that callers need not free.
 */
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

const char* ServiceLabel(ServiceName service) {
  switch (service) {
    case ServiceName::Analytics: return "analytics";
    case ServiceName::Attribution: return "attribution";
    case ServiceName::Crash: return "crash";
    case ServiceName::AdNetwork: return "ad-network";
    case ServiceName::Consent: return "consent";
    case ServiceName::Review: return "review";
    case ServiceName::RemoteConfig: return "remote-config";
    case ServiceName::Notifications: return "notifications";
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn about an
  // unhandled enumerator.
  return "unknown";
}

}  // namespace QIV::Services
