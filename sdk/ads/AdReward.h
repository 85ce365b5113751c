#pragma once
// The reward configured for a rewarded ad unit at the mediation service.
#include <cstdint>
#include <string>

namespace QIV::Services {

struct AdReward {
  std::string label;
  int32_t amount = 0;
};

}  // namespace QIV::Services
