#pragma once
// Text measured in characters (Unicode code points), not bytes: cutting "to 100 characters" must
// never split a multi-byte character, and text handed to Java travels as UTF-16. Malformed UTF-8
// counts one character per bad byte and converts to U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static size_t CodePointCount(std::string_view text);
  // The first n code points of text (all of it when shorter).
  static std::string_view CutToCodePoints(std::string_view text, size_t n);
  static std::u16string ToUtf16(std::string_view text);
  static std::string FromUtf16(std::u16string_view text);
  static bool IsValid(std::string_view text);
  // text with each malformed byte replaced by U+FFFD (text itself when it is valid).
  static std::string MakeValid(std::string_view text);
};

}  // namespace engine
