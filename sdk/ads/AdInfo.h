#pragma once
// What the mediation service tells about one ad it loaded or showed: who filled it, where on the
// network's side, and what the impression earned. Revenue is as reported, in US dollars: it may be
// 0, negative, NaN or infinite when a network misreports, and readers must cope.
#include <string>

namespace QIV::Services {

struct AdInfo {
  std::string adUnitIdentifier;  // the mediation ad-unit id the ad was loaded for
  std::string adFormat;          // "INTER", "REWARDED", "BANNER"
  std::string networkName;       // the network that filled ("AppLovin", "QIVCustomAds", "DT Exchange", ...)
  std::string networkPlacement;  // the network-side placement id
  std::string creativeIdentifier;
  std::string placement;  // the placement name given to a show; empty when none was
  double revenue = 0;
  std::string revenuePrecision;  // "publisher_defined", "exact", "estimated", "undefined", ...
  std::string waterfallName;
  std::string waterfallTestName;

  // One line naming every member, for log lines that quote an ad.
  std::string ToString() const;
};

}  // namespace QIV::Services
