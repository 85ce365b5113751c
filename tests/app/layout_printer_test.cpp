// When a driver hears of a button again before the screen stands still: only when the same items
// sit in the same places and one of them turned on or off (an ad's close button coming up over
// the capsule machine, whose lights never stop), never for items still moving in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LayoutPrinter.h"

using tilestack::LayoutPrinter;

TEST(LayoutPrinter, AButtonTurningOnInPlaceIsNewsBeforeTheScreenStandsStill) {
  const std::vector<std::string> printed = {"screen Ad at 270,480 rect 0,0,540,960 enabled 1",
                                            "button AdClose at 465,75 rect 439,48,53,53 enabled 0"};
  const struct {
    const char* what;
    std::vector<std::string> now;
    bool news;
  } cases[] = {
      {"the close button turns on", {printed[0], "button AdClose at 465,75 rect 439,48,53,53 enabled 1"}, true},
      {"nothing changed", printed, false},
      {"it moved (still puffing in)", {printed[0], "button AdClose at 466,76 rect 439,48,54,54 enabled 1"}, false},
      {"a button came", {printed[0], printed[1], "button Other at 1,1 rect 0,0,2,2 enabled 1"}, false},
      {"a button went", {printed[0]}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutPrinter::OnlyTurnedOnOrOff(c.now, printed), c.news) << c.what;
}
