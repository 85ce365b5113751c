#pragma once
// Code-point views of UTF-8 text, so typed and laid-out lengths count characters, not bytes.
// Malformed bytes count as one character each and pass through unchanged.
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Byte offsets of every code point's start, plus the end offset.
std::vector<size_t> CodePointOffsets(std::string_view s);
// The code point starting at offset i (advancing i past it); a malformed byte gives itself.
char32_t NextCodePoint(std::string_view s, size_t& i);

}  // namespace game
