#pragma once
// Why a load or a show did not happen. Readers use the code by its name (AdErrorCodeName) and
// the message as the network wrote it.
#include <cstdint>
#include <string>

namespace QIV::Services {

enum class AdErrorCode : int32_t {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  InvalidAdUnitId = -5603,
  SdkNotInitialized = -5602,
};

// "NoFill", "AdLoadFailed", ...; "Unspecified" for a number outside the list.
const char* AdErrorCodeName(AdErrorCode code);
// The code of a name as written in a configuration ("NoFill"); false when it names none.
bool AdErrorCodeFromName(const std::string& name, AdErrorCode& out);

struct AdError {
  AdErrorCode code = AdErrorCode::Unspecified;
  std::string message;
  int32_t mediatedNetworkErrorCode = 0;
  std::string mediatedNetworkErrorMessage;
};

}  // namespace QIV::Services
