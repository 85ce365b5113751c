/*
 * Turns ad error codes into names and back by searching one shared table, so both directions use
 * the same spelling.
 */
#include "sdk/ads/AdError.h"

#include <iterator>

namespace QIV::Services {
namespace {
struct Named {
  AdErrorCode code;
  const char* name;
};
// A code needs a row here to have its own name and to be found by it.
constexpr Named NAMES[] = {
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
    {AdErrorCode::SdkNotInitialized, "SdkNotInitialized"},
};
}  // namespace

const char* AdErrorCodeName(AdErrorCode code) {
  for (const Named& n : NAMES) {
    if (n.code == code) return n.name;
  }
  // A code without a row also gives this name, so converting back may yield a different code.
  return "Unspecified";
}

bool AdErrorCodeFromName(const std::string& name, AdErrorCode& out) {
  for (const Named& n : NAMES) {
    if (name == n.name) {
      out = n.code;
      return true;
    }
  }
  // out keeps the caller's value when no name matches; the comparison is case-sensitive.
  return false;
}

}  // namespace QIV::Services
