/*
 * Decodes UTF-8 one code point at a time; each call moves the offset on by at least one byte, so a
 * loop over malformed text still ends.
 */
#include "game/text/Utf8.h"

namespace game {

char32_t NextCodePoint(std::string_view s, size_t& i) {
  // i must be below s.size().
  const auto b = static_cast<unsigned char>(s[i]);
  const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra <= 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;  // ASCII, a stray byte, or a sequence cut off by the end
    return b;
  }
  // The mask drops the length bits: 0xE2 with two extra bytes leaves 0x02.
  char32_t cp = b & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c >> 6) != 0x2) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3Fu);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

std::vector<size_t> CodePointOffsets(std::string_view s) {
  std::vector<size_t> out;
  out.reserve(s.size() + 1);
  size_t i = 0;
  while (i < s.size()) {
    out.push_back(i);
    NextCodePoint(s, i);
  }
  out.push_back(s.size());
  return out;
}

}  // namespace game
