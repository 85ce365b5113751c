/*
 * Packs consent fields into a bit stream and writes it as base64url text. Encode feeds the fields
 * to one BitWriter, then passes its bytes to Base64Url. Nothing in the stream marks where a field
 * starts, so the order and widths of the calls are the format itself: changing one shifts
 * everything after it.
 */
#include "sdk/services/TcString.h"

#include <algorithm>

namespace QIV::Services {
namespace {

class BitWriter {
 public:
  void Put(uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) PutBit(((value >> i) & 1u) != 0);
  }
  void PutBit(bool bit) {
    if (_bits % 8 == 0) _bytes.push_back(0);
    // With 10 bits written, 10 % 8 = 2 and the mask is 0x20, the third bit from the left. The byte
    // began as zero, so bits never reached serve as padding.
    if (bit) _bytes.back() |= static_cast<uint8_t>(0x80u >> (_bits % 8));
    ++_bits;
  }
  // A field of `width` bits holds the low bits of a value that may be wider or negative.
  void PutClamped(int64_t value, int width) {
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Negative values become
    // 0 and wide ones keep their low bits: 70 in 6 bits is written as 6.
    const uint64_t mask = width >= 64 ? ~0ull : (1ull << width) - 1;
    Put(static_cast<uint64_t>(std::max<int64_t>(value, 0)) & mask, width);
  }
  void PutLetters(const std::string& two) {
    for (size_t i = 0; i < 2; ++i) {
      // A missing letter counts as A. Letters become 0 to 25 in 6 bits each, so "EN" is 4 and 13.
      const char c = i < two.size() ? two[i] : 'A';
      const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      Put(upper >= 'A' && upper <= 'Z' ? static_cast<uint64_t>(upper - 'A') : 0, 6);
    }
  }
  void PutVendors(const std::vector<bool>& vendors) {
    const size_t count = std::min<size_t>(vendors.size(), 65535);
    size_t maxId = 0;
    // The field ends at the highest vendor set, so {true, false, true, false} writes the length 3
    // and then the bits 101. A list with no vendor set writes length 0 and no vendor bits.
    for (size_t i = 0; i < count; ++i) {
      if (vendors[i]) maxId = i + 1;
    }
    Put(maxId, 16);
    PutBit(false);  // a bit field, not ranges
    for (size_t i = 0; i < maxId; ++i) PutBit(vendors[i]);
  }
  const std::vector<uint8_t>& Bytes() const { return _bytes; }

 private:
  std::vector<uint8_t> _bytes;
  size_t _bits = 0;
};

}  // namespace

std::string TcString::Base64Url(const std::vector<uint8_t>& bytes) {
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<uint32_t>(bytes[i]) << 16) |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0);
    // One leftover byte needs 2 characters and two need 3, the absent bytes counting as zero: the
    // single byte 0x08 gives "CA".
    const size_t chars = i + 2 < bytes.size() ? 4 : i + 1 < bytes.size() ? 3 : 2;
    for (size_t k = 0; k < chars; ++k) out += ALPHABET[(n >> (18 - 6 * k)) & 63u];
  }
  return out;
}

std::string TcString::Encode(const Core& core) {
  BitWriter w;
  w.PutClamped(core.version, 6);
  w.PutClamped(core.createdDeciseconds, 36);
  w.PutClamped(core.lastUpdatedDeciseconds, 36);
  w.PutClamped(core.cmpId, 12);
  w.PutClamped(core.cmpVersion, 12);
  w.PutClamped(core.consentScreen, 6);
  w.PutLetters(core.consentLanguage);
  w.PutClamped(core.vendorListVersion, 12);
  w.PutClamped(core.tcfPolicyVersion, 6);
  w.PutBit(core.isServiceSpecific);
  w.PutBit(core.useNonStandardTexts);
  // Index 0 goes first, which puts feature 1 in the leftmost bit; writing the bitset as one number
  // would reverse the order.
  for (size_t i = 0; i < SPECIAL_FEATURE_COUNT; ++i) w.PutBit(core.specialFeatureOptIns[i]);
  for (size_t i = 0; i < PURPOSE_COUNT; ++i) w.PutBit(core.purposesConsent[i]);
  for (size_t i = 0; i < PURPOSE_COUNT; ++i) w.PutBit(core.purposesLITransparency[i]);
  w.PutBit(core.purposeOneTreatment);
  w.PutLetters(core.publisherCC);
  w.PutVendors(core.vendorConsents);
  w.PutVendors(core.vendorLegitimateInterests);
  w.Put(0, 12);  // no publisher restrictions
  return Base64Url(w.Bytes());
}

}  // namespace QIV::Services
