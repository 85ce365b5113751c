#pragma once
// The core segment of an IAB TCF v2 transparency-and-consent string, the text a consent platform
// stores as "IABTCF_TCString": the fields below packed most significant bit first in the order
// and widths of the framework's core layout, padded with zero bits to whole bytes and written as
// base64url without padding. Vendors are written as a bit field (no ranges) and there are no
// publisher restrictions; what a local consent platform knows fits in that.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QIV::Services {

class TcString {
 public:
  static constexpr size_t PURPOSE_COUNT = 24;          // width of the purpose fields
  static constexpr size_t SPECIAL_FEATURE_COUNT = 12;  // width of the special-feature field

  struct Core {
    int version = 2;
    int64_t createdDeciseconds = 0;      // since the Unix epoch
    int64_t lastUpdatedDeciseconds = 0;  // since the Unix epoch
    int cmpId = 0;
    int cmpVersion = 0;
    int consentScreen = 0;
    std::string consentLanguage = "EN";  // two letters A-Z
    int vendorListVersion = 0;
    int tcfPolicyVersion = 4;  // TCF v2.2
    bool isServiceSpecific = true;
    bool useNonStandardTexts = false;
    std::bitset<SPECIAL_FEATURE_COUNT> specialFeatureOptIns;  // bit i: special feature i + 1
    std::bitset<PURPOSE_COUNT> purposesConsent;               // bit i: purpose i + 1
    std::bitset<PURPOSE_COUNT> purposesLITransparency;
    bool purposeOneTreatment = false;
    std::string publisherCC = "AA";
    std::vector<bool> vendorConsents;            // index i: vendor i + 1; at most 65535
    std::vector<bool> vendorLegitimateInterests;
  };

  // Values wider than their field are cut to it, a letter outside A-Z reads as A and a vendor list
  // past 65535 entries is cut there: the text is always a well-formed core segment.
  static std::string Encode(const Core& core);
  static std::string Base64Url(const std::vector<uint8_t>& bytes);
};

}  // namespace QIV::Services
