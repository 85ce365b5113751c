#include "engine/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

// Decodes one code point at text[i]; returns its length in bytes (1 for a bad byte, whose value
// is U+FFFD). Overlong forms, surrogates and values past U+10FFFF are bad.
size_t Decode(std::string_view text, size_t i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // Set first, so that each early return below reports a bad byte.
  out = 0xFFFD;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  size_t len = 0;
  // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return 1;
  }
  if (i + len > text.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // Only the lead byte is used up; the bytes after it are decoded afresh and may start a valid
    // character.
    if ((b & 0xC0) != 0x80) return 1;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  out = cp;
  return len;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

size_t Utf8::CodePointCount(std::string_view text) {
  size_t n = 0;
  char32_t cp = 0;
  for (size_t i = 0; i < text.size(); i += Decode(text, i, cp)) ++n;
  return n;
}

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view Utf8::CutToCodePoints(std::string_view text, size_t n) {
  size_t i = 0;
  char32_t cp = 0;
  for (size_t count = 0; i < text.size() && count < n; ++count) i += Decode(text, i, cp);
  return text.substr(0, i);
}

bool Utf8::IsValid(std::string_view text) {
  char32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = Decode(text, i, cp);
    if (len == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    i += len;
  }
  return true;
}

std::string Utf8::MakeValid(std::string_view text) {
  if (IsValid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  char32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    i += Decode(text, i, cp);
    Append(out, cp);
  }
  return out;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: a code point takes no more UTF-16 units than it had bytes.
  out.reserve(text.size());
  char32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    i += Decode(text, i, cp);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  return out;
}

std::string Utf8::FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Joins a pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of
      // i skips the second half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    Append(out, cp);
  }
  return out;
}

}  // namespace engine
