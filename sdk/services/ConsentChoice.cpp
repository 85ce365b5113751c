/*
 * Builds consent answers; both fixed answers go through Custom, so the legitimate-interest rule is
 * applied in one place.
 */
#include "sdk/services/ConsentChoice.h"

namespace QIV::Services {

ConsentChoice ConsentChoice::AcceptAll() {
  std::bitset<PURPOSES> all;
  all.set();
  ConsentChoice c = Custom(all);
  c.how = "accept_all";
  return c;
}

ConsentChoice ConsentChoice::RejectAll() {
  ConsentChoice c = Custom({});
  c.how = "reject_all";
  return c;
}

ConsentChoice ConsentChoice::Custom(const std::bitset<PURPOSES>& switchedOn) {
  ConsentChoice c;
  c.how = "custom";
  c.consents = switchedOn;
  for (size_t i = 0; i < PURPOSES; ++i) {
    // Bit 0 (purpose 1) stays false even when switched on, while bit 1 (purpose 2) follows its
    // switch.
    c.legitimateInterests[i] = switchedOn[i] && MayUseLegitimateInterest(static_cast<int>(i) + 1);
  }
  return c;
}

std::string ConsentChoice::Text(const std::bitset<PURPOSES>& bits) {
  std::string s(PURPOSES, '0');
  for (size_t i = 0; i < PURPOSES; ++i) s[i] = bits[i] ? '1' : '0';
  return s;
}

}  // namespace QIV::Services
