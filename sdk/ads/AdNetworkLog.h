#pragma once
// The simulated ad network's lines in the event log (service "ad-network"): "call" for each
// operation asked of it, "notice" for each notice it raises, "network" for what it decided on its
// own (an outcome drawn, an ad expired, a request dropped), written only at the debug log level.
#include <string>
#include <utility>
#include <vector>

#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class AdNetworkLog {
 public:
  using Params = std::vector<std::pair<std::string, RecordValue>>;
  static void Write(const char* type, std::string name, Params params = {});
  // A revenue as text: JSON has no NaN or infinity.
  static std::string RevenueText(double revenue);
};

}  // namespace QIV::Services
