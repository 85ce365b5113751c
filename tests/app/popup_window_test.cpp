// Popups in a real window under a private X server, driven by a real mouse (xdotool): the hidden
// swipe code, entered on a popup before closing it, opens the developer popup.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "app/support/Process.h"
#include "engine/Image.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool enabled = false;
};

// Reads layout lines until a popup line names `popup` and it stands still (enabled); fills its
// box and the centre of the first button of the block it came in.
bool WaitForPopup(Child& game, const std::string& popup, Box& box, Box& button, int timeoutSeconds = 20) {
  std::string line;
  bool seen = false;
  while (game.ReadLine(line, timeoutSeconds)) {
    std::istringstream in(line);
    std::string word, kind, name, at, centre, rect, rectValue;
    in >> word >> kind >> name >> at >> centre >> rect >> rectValue;
    if (word != "layout") continue;
    if (kind == "begin") seen = false;
    if (kind == "button" && name.rfind("PopupButton-", 0) == 0) {
      std::sscanf(centre.c_str(), "%d,%d", &button.x, &button.y);
    }
    if (kind == "popup" && name == popup) {
      std::string enabledWord;
      int enabled = 0;
      in >> enabledWord >> enabled;
      std::sscanf(rectValue.c_str(), "%d,%d,%d,%d", &box.x, &box.y, &box.w, &box.h);
      box.enabled = enabled == 1;
      seen = box.enabled;
    }
    if (kind == "end" && seen) return true;
  }
  return false;
}

}  // namespace

class PopupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    env = {"DISPLAY=" + x.display(), "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0", "TILESTACK_NO_OPEN_URL=1"};
  }
  // One xdotool chain on the game's window, with pauses so each step lands in its own frame.
  bool Mouse(const std::vector<std::string>& steps) {
    std::vector<std::string> argv{"xdotool", "search", "--sync", "--name", "^tilestack$"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return RunProgram(argv, env, 30).status == 0;
  }
  bool Swipe(int x0, int y0, int x1, int y1) {
    return Mouse({"mousemove", "--window", "%1", std::to_string(x0), std::to_string(y0), "mousedown", "1", "sleep",
                  "0.15", "mousemove", "--window", "%1", std::to_string(x1), std::to_string(y1), "sleep", "0.15",
                  "mouseup", "1", "sleep", "0.15"});
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

TEST_F(PopupWindow, SwipingTheInternalCodeBeforeClosingOpensTheDeveloperPopup) {
  const std::string shot = dir.path() + "/developer.png";
  Child game({TILESTACK_BINARY, "--window", "540x960", "--print-layout", "--frames", "3000", "--screenshot", shot,
              "--data-dir", dir.path(), "--popup", "PublicDevModePopup"},
             env);
  Box popup, close;
  ASSERT_TRUE(WaitForPopup(game, "PublicDevModePopup", popup, close)) << game.AllOutput();
  // On the left half, under the top edge: up, up, down, down.
  const int x = popup.x + popup.w / 4, top = popup.y + 40, bottom = popup.y + 110;
  for (bool up : {true, true, false, false}) {
    ASSERT_TRUE(up ? Swipe(x, bottom, x, top) : Swipe(x, top, x, bottom));
  }
  ASSERT_TRUE(Mouse({"mousemove", "--window", "%1", std::to_string(close.x), std::to_string(close.y), "click", "1"}));
  Box developer, button;
  ASSERT_TRUE(WaitForPopup(game, "DevModePopup", developer, button)) << game.AllOutput();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_NE(game.AllOutput().find("Showing popup DevModePopup"), std::string::npos);
  engine::Image img;
  ASSERT_TRUE(engine::ReadPng(shot, img));
  // The popup's light background over the dimmed game.
  const uint32_t centre = img.At(developer.x + developer.w / 2, developer.y + 8) >> 8;
  EXPECT_GT((centre >> 16) & 0xFF, 0xF0u);
  EXPECT_LT((img.At(5, 5) >> 24) & 0xFF, 0xD0u);  // the dimmed corner
}
