#include "engine/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/support/ScratchDir.h"

namespace engine {
namespace {

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonText, RefusesTextBeyondTheDepthAndSizeLimits) {
  const JsonLimits limits{.maxDepth = 4, .maxBytes = 64};
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {"7", true},
      {Nested(4), true},
      {Nested(5), false},
      {"{\"a\":{\"b\":[[1]]}}", true},
      {"{\"a\":{\"b\":[[{}]]}}", false},
      // Brackets inside strings, escaped quotes included, are text, not nesting.
      {R"(["[[[[[[", "\"[[[[[[[", "\\", [["]]]]"]]])", true},
      {std::string(65, ' '), false},
      {std::string(100000, '['), false},  // unclosed: refused before the parser sees it
      {"[1", false},
      {"[2e308]", false},  // past the double range: nlohmann's out_of_range, refused the same way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    if (c.accepted) {
      EXPECT_NO_THROW(JsonText::Parse(c.text, limits));
    } else {
      EXPECT_THROW(JsonText::Parse(c.text, limits), JsonTextError);
    }
  }
  // The default limit sits far above our own documents and far below a stack overflow.
  EXPECT_NO_THROW(JsonText::Parse(Nested(64)));
  EXPECT_THROW(JsonText::Parse("{\"a\":" + Nested(100000) + "}"), JsonTextError);
}

TEST(JsonText, AnAssetThatIsTooDeepOrOutOfRangeIsABadAssetNamingTheFile) {
  tilestack::testing::ScratchDir dir;
  for (const auto& [text, says] : {std::pair<std::string, const char*>{"{\"layers\":" + Nested(100000) + "}", "deeper than 64"},
                                   {"{\"scale\": 2e308}", "number overflow"},
                                   {"{\"scale\": ", "not valid JSON"}}) {
    tilestack::testing::ScratchDir::Write(dir / "bad.json", text);
    try {
      Assets::LoadJsonFile((dir / "bad.json").string(), "assets/bad.json");
      ADD_FAILURE() << "accepted " << says;
    } catch (const AssetError& e) {
      EXPECT_EQ(e.File(), "assets/bad.json");
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
