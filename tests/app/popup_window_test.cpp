// Popups in a real window under a private X server, driven by a real mouse (xdotool): the hidden
// swipe code, entered on a popup before closing it, opens the developer popup.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <sstream>
#include <thread>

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
// box and the centres of the popup's buttons in the block it came in, by label.
bool WaitForPopup(Child& game, const std::string& popup, Box& box, std::map<std::string, Box>& buttons,
                  int timeoutSeconds = 20) {
  std::string line;
  bool seen = false;
  while (game.ReadLine(line, timeoutSeconds)) {
    std::istringstream in(line);
    std::string word, kind, name, at, centre, rect, rectValue;
    in >> word >> kind >> name >> at >> centre >> rect >> rectValue;
    if (word != "layout") continue;
    if (kind == "begin") {
      seen = false;
      buttons.clear();
    }
    if (kind == "button" && name.rfind("PopupButton-", 0) == 0) {
      Box& b = buttons[name.substr(12)];
      std::sscanf(centre.c_str(), "%d,%d", &b.x, &b.y);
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
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0", "TILESTACK_NO_OPEN_URL=1"};
  }
  // One xdotool chain on the game's window, with pauses so each step lands in its own frame.
  bool Mouse(const std::vector<std::string>& steps) {
    std::vector<std::string> argv{"xdotool", "search", "--sync", "--name", "^Tilestack$"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return RunProgram(argv, env, 30).status == 0;
  }
  bool Click(const Box& at) {
    return Mouse({"mousemove", "--window", "%1", std::to_string(at.x), std::to_string(at.y), "click", "1", "sleep",
                  "0.3"});
  }
  bool Swipe(int x0, int y0, int x1, int y1) {
    return Mouse(
        {"mousemove", "--window", "%1", std::to_string(x0), std::to_string(y0), "mousedown", "1",    "sleep",   "0.15",
         "mousemove", "--window", "%1", std::to_string(x1), std::to_string(y1), "sleep",     "0.15", "mouseup", "1",
         "sleep",     "0.15"});
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

TEST_F(PopupWindow, SwipingTheInternalCodeBeforeClosingOpensTheDeveloperPopup) {
  const std::string shot = dir.path() + "/developer.png";
  Child game({TILESTACK_BINARY, "--window", "540x960", "--print-layout", "--frames", "3000", "--screenshot", shot,
              "--data-dir", dir.path(), "--popup", "PublicDevModePopup", "--log-level", "info"},
             env);
  Box popup;
  std::map<std::string, Box> buttons;
  ASSERT_TRUE(WaitForPopup(game, "PublicDevModePopup", popup, buttons)) << game.AllOutput();
  ASSERT_EQ(buttons.count("Cancel"), 1u) << game.AllOutput();
  // On the left half, under the top edge: up, up, down, down.
  const int left = popup.x + popup.w / 4, top = popup.y + 40, bottom = popup.y + 110;
  for (bool up : {true, true, false, false}) {
    ASSERT_TRUE(up ? Swipe(left, bottom, left, top) : Swipe(left, top, left, bottom));
  }
  ASSERT_TRUE(Click(buttons["Cancel"]));
  Box developer;
  ASSERT_TRUE(WaitForPopup(game, "DevModePopup", developer, buttons)) << game.AllOutput();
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

// The "Done when" of the rating prompt, in the real program: the second win of an English player
// asks "Enjoying Tilestack?", and Yes leads to the review dialog, whose stars reach the event log.
TEST_F(PopupWindow, TheSecondWinAsksForARatingAndYesLeadsToTheReviewDialog) {
  const std::string data = dir.path() + "/data";
  auto save = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {TILESTACK_BINARY, "save"});
    args.insert(args.end(), {"--data-dir", data});
    return RunProgram(args, env, 30).status == 0;
  };
  ASSERT_EQ(RunProgram({TILESTACK_BINARY, "--headless", "--frames", "5", "--terms-accepted", "--data-dir", data}, env, 60)
                .status,
            0);
  // One win behind the player, and a board of three alike left.
  ASSERT_TRUE(save({"set", "SavedAppData-QIVUniques", R"({"cLTGamesWon":1})", "--type", "string"}));
  ASSERT_TRUE(save({"set", "KM_BoardTrie",
                    R"({"width":3,"height":1,"depth":1,"nodes":[{"HasTile":true,"TileIconId":0},)"
                    R"({"HasTile":true,"TileIconId":0},{"HasTile":true,"TileIconId":0}]})"}));
  ASSERT_TRUE(save({"set", "KM_CurrentBoardMatches", "1"}));
  env.push_back("LANG=en_US.UTF-8");
  Child game({TILESTACK_BINARY, "--window", "540x960", "--print-layout", "--frames", "4000", "--data-dir", data}, env);
  std::vector<Box> tiles;
  std::string line;
  while (tiles.size() < 3 && game.ReadLine(line, 20)) {
    int tx = 0, ty = 0;
    if (line.rfind("layout tile ", 0) == 0 && std::sscanf(line.c_str() + line.find(" at ") + 4, "%d,%d", &tx, &ty) == 2) {
      tiles.push_back({tx, ty, 0, 0, true});
    }
  }
  ASSERT_EQ(tiles.size(), 3u) << game.AllOutput();
  for (const Box& t : tiles) ASSERT_TRUE(Click(t));
  Box popup;
  std::map<std::string, Box> buttons;
  ASSERT_TRUE(WaitForPopup(game, "RatePrep", popup, buttons)) << game.AllOutput();
  ASSERT_EQ(buttons.count("Yes"), 1u);
  ASSERT_TRUE(Click(buttons["Yes"]));
  ASSERT_TRUE(WaitForPopup(game, "ReviewDialog", popup, buttons)) << game.AllOutput();
  // The fourth of the five stars on the line under the title, then Submit.
  ASSERT_TRUE(Click({popup.x + popup.w / 2 + 52, popup.y + 93, 0, 0, true}));
  ASSERT_TRUE(Click(buttons["Submit"]));
  std::string events;
  for (int i = 0; i < 50 && events.find("reviewSubmitted") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    events = RunProgram({TILESTACK_BINARY, "events", "--service", "review", "--data-dir", data}, env, 30).output;
  }
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_NE(events.find("reviewSubmitted  stars=4"), std::string::npos) << events;
}
