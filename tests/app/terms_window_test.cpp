// A new player in a real window under a private X server: the terms notice comes up over the game
// and a real mouse click on its Accept button lets the game go on (xdotool).
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::kNewPlayer;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

// Reads layout lines until the popup stands still and a button of that name is printed in the same
// block; gives the button's centre.
bool WaitForPopupButton(Child& game, const std::string& popup, const std::string& button, int& x, int& y) {
  std::string line;
  bool popupUp = false, found = false;
  while (game.ReadLine(line, 20)) {
    std::istringstream in(line);
    std::string word, kind, name, at, centre, rect, box, enabledWord;
    int enabled = 0;
    in >> word >> kind >> name >> at >> centre >> rect >> box >> enabledWord >> enabled;
    if (word != "layout") continue;
    if (kind == "begin") popupUp = found = false;
    if (kind == "popup" && name == popup) popupUp = enabled == 1;
    if (kind == "button" && name == button) found = std::sscanf(centre.c_str(), "%d,%d", &x, &y) == 2;
    if (kind == "end" && popupUp && found) return true;
  }
  return false;
}

}  // namespace

TEST(TermsWindow, ANewPlayerClicksAcceptAndTheNoticeIsGoneForGood) {
  testsupport::Xvfb xvfb;
  if (!xvfb.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  TempDir dir;
  const std::vector<std::string> env = {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0", "TILESTACK_NO_OPEN_URL=1"};
  Child game({TILESTACK_BINARY, kNewPlayer, "--window", "540x960", "--print-layout", "--frames", "3000", "--data-dir",
              dir.path(), "--country", "FR", "--log-level", "info"},
             env);
  int x = 0, y = 0;
  ASSERT_TRUE(WaitForPopupButton(game, "TermsAndPrivacy", "PopupButton-Accept_and_continue", x, y)) << game.AllOutput();
  ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$", "mousemove", "--window", "%1",
                        std::to_string(x), std::to_string(y), "click", "1", "sleep", "0.3"},
                       env, 30)
                .status,
            0);
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_NE(game.AllOutput().find("Hiding popup TermsAndPrivacy"), std::string::npos) << game.AllOutput();
  const auto saved = RunProgram({TILESTACK_BINARY, "save", "get", "SavedAppData-QIVLegal", "--data-dir", dir.path()});
  EXPECT_NE(saved.output.find("\"cTermsAndPrivacyAccepted\":true"), std::string::npos) << saved.output;
}
