#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"

using engine::Utf8;

TEST(Utf8, CutsAtCharacterBoundaries) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  const std::string text = "ab" + emoji + "\xC3\xA9" "cd";  // a b <emoji> e-acute c d
  EXPECT_EQ(Utf8::CodePointCount(text), 6u);
  EXPECT_EQ(Utf8::CutToCodePoints(text, 3), "ab" + emoji);
  EXPECT_EQ(Utf8::CutToCodePoints(text, 4), "ab" + emoji + "\xC3\xA9");
  EXPECT_EQ(Utf8::CutToCodePoints(text, 100), text);
  EXPECT_EQ(Utf8::CutToCodePoints(std::string(101, 'x'), 100).size(), 100u);
  // A stray continuation byte counts as one character and is never glued to its neighbours.
  EXPECT_EQ(Utf8::CutToCodePoints("\x80xyz", 2), "\x80x");
}

TEST(Utf8, Utf16RoundTripKeepsCharactersOutsideTheBasicPlane) {
  const std::string text = "Hi \xF0\x9F\x98\x80 \xE2\x82\xAC";
  const std::u16string wide = Utf8::ToUtf16(text);
  EXPECT_EQ(wide.size(), 7u);  // the emoji is a surrogate pair
  EXPECT_EQ(wide[3], 0xD83D);
  EXPECT_EQ(Utf8::FromUtf16(wide), text);
  EXPECT_EQ(Utf8::FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate becomes U+FFFD
}

TEST(Utf8, MalformedTextIsToldAndMadeValid) {
  const struct {
    std::string in;
    bool valid;
    std::string made;
  } cases[] = {
      {"plain", true, "plain"},
      {"caf\xc3\xa9", true, "caf\xc3\xa9"},
      {"\xff", false, "\xef\xbf\xbd"},
      {"a\xc3", false, "a\xef\xbf\xbd"},                 // cut in the middle of a character
      {"\xc0\xaf", false, "\xef\xbf\xbd\xef\xbf\xbd"},   // overlong
      {"\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Utf8::IsValid(c.in), c.valid) << c.in;
    EXPECT_EQ(engine::Utf8::MakeValid(c.in), c.made) << c.in;
  }
}
