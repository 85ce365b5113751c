#include "sdk/ads/AdInfo.h"

#include <cmath>
#include <cstdio>

namespace QIV::Services {

std::string AdInfo::ToString() const {
  char rev[40];
  if (std::isnan(revenue)) {
    std::snprintf(rev, sizeof rev, "NaN");
  } else if (std::isinf(revenue)) {
    std::snprintf(rev, sizeof rev, revenue > 0 ? "Infinity" : "-Infinity");
  } else {
    std::snprintf(rev, sizeof rev, "%.17g", revenue);
  }
  return "[AdInfo adUnitIdentifier: " + adUnitIdentifier + ", adFormat: " + adFormat +
         ", networkName: " + networkName + ", networkPlacement: " + networkPlacement +
         ", creativeIdentifier: " + creativeIdentifier + ", placement: " + placement + ", revenue: " + rev +
         ", revenuePrecision: " + revenuePrecision + ", waterfallName: " + waterfallName +
         ", waterfallTestName: " + waterfallTestName + "]";
}

}  // namespace QIV::Services
