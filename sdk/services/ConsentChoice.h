#pragma once
// What the player answered on the consent form: per TCF purpose (1 to 11) whether it is
// consented to, and whether its legitimate interest stands (not objected to). Under TCF v2.2 only
// purposes 2 and 7 to 11 may rest on legitimate interest.
#include <bitset>
#include <cstddef>
#include <string>

namespace QIV::Services {

struct ConsentChoice {
  static constexpr size_t PURPOSES = 11;
  std::bitset<PURPOSES> consents;             // bit i: purpose i + 1
  std::bitset<PURPOSES> legitimateInterests;  // bit i: purpose i + 1
  std::string how;                            // "accept_all", "reject_all" or "custom"

  static bool MayUseLegitimateInterest(int purpose) { return purpose == 2 || (purpose >= 7 && purpose <= 11); }
  static ConsentChoice AcceptAll();
  static ConsentChoice RejectAll();
  // The manage view: a purpose switched on is consented to and keeps its legitimate interest; one
  // switched off is neither.
  static ConsentChoice Custom(const std::bitset<PURPOSES>& switchedOn);
  // "1" or "0" per purpose, purpose 1 first: the IABTCF_Purpose* text.
  static std::string Text(const std::bitset<PURPOSES>& bits);
};

}  // namespace QIV::Services
