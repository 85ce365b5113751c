/*
 * Formats an ad's record as one labelled line of text, with revenue that is not finite spelled out
 * as a word.
 */
#include "sdk/ads/AdInfo.h"

#include <cmath>
#include <charconv>

namespace QIV::Services {

std::string AdInfo::ToString() const {
  std::string rev;
  if (std::isnan(revenue)) {
    rev = "NaN";
  } else if (std::isinf(revenue)) {
    rev = revenue > 0 ? "Infinity" : "-Infinity";
  } else {
    char buf[40];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // and no terminating zero; its end pointer bounds the text.
    rev.assign(buf, std::to_chars(buf, buf + sizeof buf, revenue).ptr);
  }
  return "[AdInfo adUnitIdentifier: " + adUnitIdentifier + ", adFormat: " + adFormat +
         ", networkName: " + networkName + ", networkPlacement: " + networkPlacement +
         ", creativeIdentifier: " + creativeIdentifier + ", placement: " + placement + ", revenue: " + rev +
         ", revenuePrecision: " + revenuePrecision + ", waterfallName: " + waterfallName +
         ", waterfallTestName: " + waterfallTestName + "]";
}

}  // namespace QIV::Services
