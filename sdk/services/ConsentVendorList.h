#pragma once
// The vendors the local consent platform asks consent for: the ad networks the simulated ad
// network declares, each with the purposes it asks consent for and the ones it rests on
// legitimate interest, as a TCF global vendor list would give them (here a small asset with
// made-up ids and names). An answer on the form becomes per-vendor consents and legitimate
// interests from these, so a vendor reading the TC string sees what the SDK reports.
#include <string>
#include <vector>

#include "sdk/services/ConsentChoice.h"

namespace QIV::Services {

class ConsentVendorList {
 public:
  static constexpr int MAX_VENDOR_ID = 1000;  // keeps the per-vendor texts and the TC string short
  static constexpr size_t MAX_VENDORS = 100;

  struct Vendor {
    int id = 0;
    std::string name;
    std::vector<int> purposes;        // asked by consent, 1 to 11
    std::vector<int> legIntPurposes;  // on legitimate interest: only 2 and 7 to 11 under TCF v2.2
  };

  int version = 1;
  std::vector<Vendor> vendors;

  // A JSON object {"vendorListVersion": N, "vendors": [{"id", "name", "purposes", "legIntPurposes"}]};
  // false with the first fault, as a JSON pointer and what is wrong, in `error`.
  static bool Parse(const std::string& text, ConsentVendorList& out, std::string& error);
  // The asset at `path`; a file that is missing or does not read is one error line naming it, and
  // no vendors (the TC string then carries none, as before there was a list).
  static ConsentVendorList Load(const std::string& path);

  // Index id - 1 per vendor up to the highest id. A vendor has consent when the player consented
  // to every purpose it asks for; its legitimate interest stands when the player objected to none
  // of the purposes it rests on. Vendors asking for nothing of a kind get nothing of it.
  std::vector<bool> Consents(const ConsentChoice& choice) const;
  std::vector<bool> LegitimateInterests(const ConsentChoice& choice) const;
};

}  // namespace QIV::Services
