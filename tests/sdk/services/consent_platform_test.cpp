#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/saving/QIVSave.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "sdk/services/TcString.h"
#include "engine/Assets.h"
#include "sdk/services/ConsentVendorList.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Services::ConsentChoice;
using QIV::Services::ConsentPlatformSettings;
using QIV::Services::ConsentVendorList;
using QIV::Services::LocalConsentPlatform;
using QIV::Services::TcString;

namespace {

// A TC string reader written from the framework's core-segment table, independent of the encoder:
// base64url text to bits, then the fields in order.
class TcDecoder {
 public:
  // Each character becomes its index in the alphabet, as six bits with the highest first: 'C' is 2
  // and gives 000010. A character outside the alphabet, such as '=', sets bad and ends the reading
  // with the earlier bits kept.
  explicit TcDecoder(const std::string& text) {
    static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (char c : text) {
      const size_t v = ALPHABET.find(c);
      if (v == std::string::npos) {
        bad = true;
        return;
      }
      for (int i = 5; i >= 0; --i) _bits.push_back(((v >> i) & 1u) != 0);
    }
  }
  // Builds the number from the highest bit down. A width above 64 is fine when the result is
  // thrown away: the upper bits shift out while the cursor still moves on.
  uint64_t Int(int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 1) | (Bit() ? 1u : 0u);
    return v;
  }
  // Past the end it answers false, so a string that is too short reads as zeros and could match an
  // expected zero; overrun tells the two apart.
  bool Bit() {
    if (_at >= _bits.size()) {
      overrun = true;
      return false;
    }
    return _bits[_at++];
  }
  std::string Letters() {
    std::string s;
    s += static_cast<char>('A' + Int(6));
    s += static_cast<char>('A' + Int(6));
    return s;
  }
  std::string Field(int width) {
    std::string s;
    for (int i = 0; i < width; ++i) s += Bit() ? '1' : '0';
    return s;
  }
  // Reads both vendor forms, so the tests hold whichever one the encoder picks. Vendors 1 and 4 as
  // bits are a 16-bit maximum of 4, a 0 flag and then 1001. In the range form the maximum is read
  // but not used.
  std::vector<int> Vendors() {
    const int maxId = static_cast<int>(Int(16));
    std::vector<int> ids;
    if (Bit()) {  // ranges
      const int n = static_cast<int>(Int(12));
      for (int e = 0; e < n; ++e) {
        const bool range = Bit();
        const int start = static_cast<int>(Int(16));
        const int end = range ? static_cast<int>(Int(16)) : start;
        for (int id = start; id <= end; ++id) ids.push_back(id);
      }
    } else {
      for (int id = 1; id <= maxId; ++id) {
        if (Bit()) ids.push_back(id);
      }
    }
    return ids;
  }
  size_t Left() const { return _bits.size() - _at; }
  bool bad = false, overrun = false;

 private:
  std::vector<bool> _bits;
  size_t _at = 0;
};

}  // namespace

TEST(TcString, ACoreSegmentDecodesFieldByField) {
  TcString::Core core;
  core.createdDeciseconds = 17'731'440'000;  // 2026-03-10, whole day
  core.lastUpdatedDeciseconds = 17'731'440'000 + 864'000;
  core.cmpId = 4095;
  core.cmpVersion = 7;
  core.consentScreen = 2;
  core.consentLanguage = "de";  // lower case is written as upper case
  core.vendorListVersion = 321;
  core.tcfPolicyVersion = 4;
  core.isServiceSpecific = true;
  core.specialFeatureOptIns[1] = true;
  for (int p : {1, 2, 4, 7, 10}) core.purposesConsent[static_cast<size_t>(p - 1)] = true;
  for (int p : {2, 11}) core.purposesLITransparency[static_cast<size_t>(p - 1)] = true;
  core.publisherCC = "FR";
  core.vendorConsents = {true, false, false, true, false};  // vendors 1 and 4; the trailing zero adds nothing
  core.vendorLegitimateInterests = {};

  const std::string text = TcString::Encode(core);
  EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << "base64url without padding: " << text;
  TcDecoder d(text);
  ASSERT_FALSE(d.bad);
  EXPECT_EQ(d.Int(6), 2u);  // version
  EXPECT_EQ(d.Int(36), 17'731'440'000u);
  EXPECT_EQ(d.Int(36), 17'732'304'000u);
  EXPECT_EQ(d.Int(12), 4095u);
  EXPECT_EQ(d.Int(12), 7u);
  EXPECT_EQ(d.Int(6), 2u);
  EXPECT_EQ(d.Letters(), "DE");
  EXPECT_EQ(d.Int(12), 321u);
  EXPECT_EQ(d.Int(6), 4u);   // policy version: TCF v2.2
  EXPECT_TRUE(d.Bit());      // service specific
  EXPECT_FALSE(d.Bit());     // non-standard texts
  EXPECT_EQ(d.Field(12), "010000000000");
  EXPECT_EQ(d.Field(24), "110100100100000000000000");
  EXPECT_EQ(d.Field(24), "010000000010000000000000");
  EXPECT_FALSE(d.Bit());  // purpose one treatment
  EXPECT_EQ(d.Letters(), "FR");
  EXPECT_EQ(d.Vendors(), (std::vector<int>{1, 4}));
  EXPECT_EQ(d.Vendors(), std::vector<int>{});
  EXPECT_EQ(d.Int(12), 0u);  // publisher restrictions
  EXPECT_FALSE(d.overrun);
  // With the vendors written as bits the fields add up to 263 bits. Whole bytes make that 264,
  // which is exactly 44 characters, so one bit is left.
  EXPECT_LT(d.Left(), 8u) << "only the padding to whole bytes is left";
}

TEST(TcString, OutOfRangeValuesStayInsideTheirFields) {
  TcString::Core core;
  core.cmpId = 5000;        // wider than 12 bits: cut to the field
  core.consentScreen = -3;  // negative: zero
  core.consentLanguage = "9";
  core.publisherCC = "";
  TcDecoder d(TcString::Encode(core));
  EXPECT_EQ(d.Int(6), 2u);
  d.Int(36);
  d.Int(36);
  // 5000 is 4096 + 904, so 904 is left in the field.
  EXPECT_EQ(d.Int(12), 5000u & 0xFFFu);
  d.Int(12);
  EXPECT_EQ(d.Int(6), 0u);
  EXPECT_EQ(d.Letters(), "AA");
  // Skips 81 bits in one read, from the vendor list version up to the purpose one flag, to land on
  // the publisher's country.
  d.Int(12 + 6 + 1 + 1 + 12 + 24 + 24 + 1);
  EXPECT_EQ(d.Letters(), "AA");
  EXPECT_EQ(d.Vendors(), std::vector<int>{});
  EXPECT_EQ(d.Vendors(), std::vector<int>{});
  EXPECT_EQ(d.Int(12), 0u);
  EXPECT_FALSE(d.overrun);
}

class ConsentPlatform : public tilestack::testing::SdkFixture {};

TEST_F(ConsentPlatform, TheWrittenTcStringCarriesTheAnswer) {
  // A bitset's text has index 0 on the right, so this sets indices 0, 1 and 3, which are purposes
  // 1, 2 and 4. The saved text runs the other way, with purpose 1 on the left: 11010000000.
  LocalConsentPlatform::WriteTcfValues(ConsentChoice::Custom(std::bitset<11>("00000001011")), NOON + 5000);
  TcDecoder d(QIV::Saving::QIVSave::LoadString("IABTCF_TCString"));
  ASSERT_FALSE(d.bad);
  EXPECT_EQ(d.Int(6), 2u);
  // The integer division drops the time of day before the days become deciseconds: 129,600,000 ms
  // is a day and a half and gives 864,000. The extra 5000 ms must vanish too.
  const uint64_t dayStart = static_cast<uint64_t>(NOON / 86'400'000) * 864'000;
  EXPECT_EQ(d.Int(36), dayStart);
  EXPECT_EQ(d.Int(36), dayStart);
  EXPECT_EQ(d.Int(12), static_cast<uint64_t>(LocalConsentPlatform::CMP_ID));
  d.Int(12 + 6 + 12 + 12);
  EXPECT_EQ(d.Int(6), 4u);
  d.Int(2 + 12);
  // The saved text has 11 purposes and the field 24 bits, so 13 more are read off before the next
  // field.
  EXPECT_EQ(d.Field(11), QIV::Saving::QIVSave::LoadString("IABTCF_PurposeConsents"));
  d.Int(13);
  EXPECT_EQ(d.Field(11), QIV::Saving::QIVSave::LoadString("IABTCF_PurposeLegitimateInterests"));
  EXPECT_EQ(QIV::Saving::QIVSave::LoadString("IABTCF_PurposeConsents"), "11010000000");
}

// The shipped vendor list read back from the stored TC string by the decoder above: a vendor sees
// the consent and legitimate interest the answer gave it.
TEST_F(ConsentPlatform, TheTcStringsVendorSectionsFollowTheAnswerForTheShippedVendors) {
  const ConsentVendorList vendors = ConsentVendorList::Load(engine::Assets::PathOf("sdk/consent-vendors.json"));
  ASSERT_EQ(vendors.vendors.size(), 6u);
  struct Case {
    ConsentChoice answer;
    std::vector<int> consented, interests;
  } cases[] = {
      {ConsentChoice::AcceptAll(), {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {ConsentChoice::RejectAll(), {}, {}},
      // Purposes 1, 2 and 7 on: only the vendor asking for 1 and 2 has consent, and the interests
      // of vendors resting on 7 alone stand.
      {ConsentChoice::Custom(std::bitset<11>("00001000011")), {5}, {5}},
  };
  for (const Case& c : cases) {
    LocalConsentPlatform::WriteTcfValues(c.answer, NOON, vendors);
    TcDecoder d(QIV::Saving::QIVSave::LoadString("IABTCF_TCString"));
    ASSERT_FALSE(d.bad);
    d.Int(6 + 36 + 36 + 12 + 12 + 6 + 12);
    EXPECT_EQ(d.Int(12), 1u) << "vendor list version";
    d.Int(6 + 1 + 1 + 12 + 24 + 24 + 1 + 12);
    EXPECT_EQ(d.Vendors(), c.consented) << c.answer.how;
    EXPECT_EQ(d.Vendors(), c.interests) << c.answer.how;
    EXPECT_EQ(d.Int(12), 0u);
    EXPECT_FALSE(d.overrun);
    std::string text(6, '0');
    for (int id : c.consented) text[static_cast<size_t>(id) - 1] = '1';
    EXPECT_EQ(QIV::Saving::QIVSave::LoadString("IABTCF_VendorConsents"), c.consented.empty() ? "000000" : text);
  }
}

TEST(ConsentVendorList, RefusesAFileThatIsNotAVendorListNamingWhere) {
  struct Case {
    const char* text;
    const char* where;  // empty: it reads
  } cases[] = {
      {R"({"vendors": [{"id": 7, "name": "A", "purposes": [1, 4], "legIntPurposes": [2]}]})", ""},
      {R"({"vendors": []})", ""},
      {R"([1])", "not a JSON object"},
      {R"({"vendors": {}})", "/vendors"},
      {R"({"vendors": [{"id": 0, "name": "A"}]})", "/vendors/0/id"},
      {R"({"vendors": [{"id": 1001, "name": "A"}]})", "/vendors/0/id"},
      {R"({"vendors": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "/vendors/1/id"},
      {R"({"vendors": [{"id": 1, "name": ""}]})", "/vendors/0/name"},
      {R"({"vendors": [{"id": 1, "name": "A", "purposes": [12]}]})", "/vendors/0/purposes/0"},
      {R"({"vendors": [{"id": 1, "name": "A", "purposes": [1, 1]}]})", "/vendors/0/purposes/1"},
      {R"({"vendors": [{"id": 1, "name": "A", "legIntPurposes": [1]}]})", "/vendors/0/legIntPurposes/0"},
      {R"({"vendorListVersion": 0, "vendors": []})", "/vendorListVersion"},
  };
  for (const Case& c : cases) {
    ConsentVendorList list;
    std::string error;
    EXPECT_EQ(ConsentVendorList::Parse(c.text, list, error), *c.where == 0) << c.text;
    EXPECT_NE(error.find(c.where), std::string::npos) << c.text << ": " << error;
  }
}

TEST(ConsentPlatformSettings, ParsesEachSettingAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"", true},
               {"status=required,form=no,update-fails=2,load-fails=1,latency=0", true},
               {"status=not-required", true},
               {"latency=3600", true},
               {"latency=3601", false},
               {"update-fails=-1", false},
               {"status=maybe", false},
               {"form=true", false},
               {"status", false},
               {"status=required,", false},
               {"colour=red", false}};
  for (const Case& c : cases) {
    ConsentPlatformSettings s;
    std::string error;
    EXPECT_EQ(ConsentPlatformSettings::Parse(c.text, s, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  ConsentPlatformSettings s;
  std::string error;
  ASSERT_TRUE(ConsentPlatformSettings::Parse("form=no,load-fails=3,latency=7", s, error));
  EXPECT_FALSE(s.formAvailable);
  EXPECT_EQ(s.loadFailures, 3);
  EXPECT_EQ(s.latencyFrames, 7);
  EXPECT_EQ(s.status, ConsentPlatformSettings::Status::Auto);
}
