// The menu manager's rules that need no scene.
#include <gtest/gtest.h>

#include "game/menus/MenuManager.h"

namespace {

TEST(RatingRequest, TheSecondWinAsksOnceAndSomeSourcesNever) {
  // Two wins are enough for qiv-null without a tag, while organic under tu01 waits for the fifth.
  // A prompt already seen blocks the third win, and the last two sources are refused even at nine.
  const struct {
    const char* source;
    int32_t wins;
    bool seen;
    const char* tag;
    bool asks;
  } cases[] = {
      {"qiv-null", 1, false, "", false},      {"qiv-null", 2, false, "", true},
      {"qiv-null", 3, true, "", false},       {"organic", 4, false, ",tu01,", false},
      {"organic", 5, false, ",tu01,", true},  {"AdAction_int", 9, false, "", false},
      {"tapjoy", 9, false, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::MenuManager::ShouldRequestRating(c.source, c.wins, c.seen, c.tag), c.asks)
        << c.source << " " << c.wins << " " << c.seen << " " << c.tag;
  }
}

}  // namespace
