// The game in a real window under a private X server, driven by a real mouse (xdotool): what a
// player does, end to end, including quitting and coming back.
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

const std::string kBin = TILESTACK_BINARY;

struct Tile {
  std::string pos;
  int icon = 0;
  int x = 0, y = 0;
  bool enabled = false;  // buttons: a press would act
};

struct Layout {
  size_t tilesOnBoard = 0;
  std::vector<Tile> uncovered;
  std::map<std::string, Tile> buttons;  // by name, at their centres
};

// Reads the next "layout begin .. layout end" block the program prints.
bool ReadLayout(Child& game, Layout& out, int timeoutSeconds = 20) {
  std::string line;
  out = {};
  bool inBlock = false;
  while (game.ReadLine(line, timeoutSeconds)) {
    std::istringstream in(line);
    std::string word, kind;
    in >> word >> kind;
    if (word != "layout") continue;
    if (kind == "begin") {
      inBlock = true;
      in >> out.tilesOnBoard;
      out.uncovered.clear();
      out.buttons.clear();
    } else if (kind == "tile" && inBlock) {
      Tile t;
      std::string iconWord, atWord, xy;
      in >> t.pos >> iconWord >> t.icon >> atWord >> xy;
      const size_t comma = xy.find(',');
      t.x = std::stoi(xy.substr(0, comma));
      t.y = std::stoi(xy.substr(comma + 1));
      out.uncovered.push_back(t);
    } else if (kind == "button" && inBlock) {
      Tile b;
      std::string atWord, xy;
      in >> b.pos >> atWord >> xy;
      b.x = std::stoi(xy.substr(0, xy.find(',')));
      b.y = std::stoi(xy.substr(xy.find(',') + 1));
      std::string rectWord, rect, enabledWord;
      int enabled = 0;
      in >> rectWord >> rect >> enabledWord >> enabled;
      b.enabled = enabled == 1;
      // Of several buttons of one name (the bar's Undo and the lost prompt's), the live one.
      if (!out.buttons.count(b.pos) || b.enabled) out.buttons[b.pos] = b;
    } else if (kind == "end" && inBlock) {
      return true;
    }
  }
  return false;
}

// Waits for the "layout settled" line that follows the last motion with this many tiles in hand:
// then the next frame, and the screenshot at exit, show the outcome.
bool WaitSettled(Child& game, int hand, int timeoutSeconds = 20) {
  std::string line;
  const std::string want = "layout settled hand " + std::to_string(hand);
  while (game.ReadLine(line, timeoutSeconds)) {
    if (line == want) return true;
  }
  return false;
}

int MostCommonIcon(const Layout& l) {
  std::map<int, int> count;
  for (const Tile& t : l.uncovered) ++count[t.icon];
  int best = -1, n = 0;
  for (auto [icon, c] : count) {
    if (c > n) {
      best = icon;
      n = c;
    }
  }
  return best;
}

const Tile* FirstOf(const Layout& l, int icon) {
  for (const Tile& t : l.uncovered) {
    if (t.icon == icon) return &t;
  }
  return nullptr;
}

class WindowGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    // Under the sanitizer build the leak check stays on for everything but the windowed program,
    // whose only leaks at exit are the system GL driver's and D-Bus's, not ours.
    env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  }
  std::vector<std::string> Args(const std::string& shot) {
    return {kBin, "--window", "540x960", "--print-layout", "--frames", "3000", "--screenshot", shot, "--data-dir",
            dir.path(), "--log-level", "info"};
  }
  bool Click(const Tile& t) {
    // The window is the only one on this display.
    const auto r = RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$", "mousemove", "--window", "%1",
                               std::to_string(t.x), std::to_string(t.y), "click", "1"},
                              env, 20);
    return r.status == 0;
  }
  std::string Saved(const std::string& key) {
    auto r = RunProgram({kBin, "save", "get", key, "--data-dir", dir.path()});
    while (!r.output.empty() && (r.output.back() == '\n')) r.output.pop_back();
    return r.output;
  }

  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

}  // namespace

TEST_F(WindowGame, ShowsTheBoardAtStart) {
  const std::string shot = dir.path() + "/start.png";
  Child game(Args(shot), env);
  Layout layout;
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();  // the tiles have popped in
  // The window's class is the application id: the launcher matches it to the desktop entry.
  EXPECT_EQ(RunProgram({"xdotool", "search", "--class", std::string("^") + TILESTACK_APP_ID + "$"}, env, 20).status, 0);
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  engine::Image img;
  ASSERT_TRUE(engine::ReadPng(shot, img));
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
  const uint32_t corner = img.At(3, 3) >> 8;  // the palette's background
  EXPECT_EQ(corner, 0xEDE6D6u);
  // Each uncovered tile shows its light face somewhere around its centre.
  ASSERT_FALSE(layout.uncovered.empty());
  for (const Tile& t : layout.uncovered) {
    int light = 0;
    for (int dy = -20; dy <= 20; dy += 4) {
      for (int dx = -20; dx <= 20; dx += 4) {
        const uint32_t px = img.At(t.x + dx, t.y + dy);
        if ((px >> 24) > 0xF0 && ((px >> 16) & 0xFF) > 0xF0 && ((px >> 8) & 0xFF) > 0xE0) ++light;
      }
    }
    EXPECT_GT(light, 10) << "tile " << t.pos;
  }
  EXPECT_NE(game.AllOutput().find("first frame presented"), std::string::npos);
}

TEST_F(WindowGame, ThreeClicksOfOneIconClearAndTheGameComesBack) {
  int icon = -1;
  {
    const std::string shot = dir.path() + "/two.png";
    Child game(Args(shot), env);
    Layout layout;
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
    icon = MostCommonIcon(layout);
    for (int clicks = 0; clicks < 2; ++clicks) {
      const Tile* t = FirstOf(layout, icon);
      ASSERT_NE(t, nullptr) << "no uncovered tile of icon " << icon;
      ASSERT_TRUE(Click(*t));
      ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();  // printed again when a tile left
    }
    ASSERT_TRUE(WaitSettled(game, 2)) << game.AllOutput();  // both glided into the hand
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
    const std::string hand = Saved("KM_HandData");
    const std::string i = std::to_string(icon);
    EXPECT_EQ(hand, "[{\"tileIconId\":" + i + ",\"sortingOrder\":0},{\"tileIconId\":" + i + ",\"sortingOrder\":1}]");

    engine::Image img;
    ASSERT_TRUE(engine::ReadPng(shot, img));
    // The two tiles sit in the first hand slots at the bottom of the screen.
    int light = 0;
    for (int col = 20; col < 270; col += 3) {
      for (int y = 760; y < 880; y += 3) {
        const uint32_t px = img.At(col, y);
        if ((px >> 24) > 0xF0 && ((px >> 16) & 0xFF) > 0xF0) ++light;
      }
    }
    // The empty tray has no such pixels; two faces give 190-270 samples, by how much the icon covers.
    EXPECT_GT(light, 120);
  }
  const std::string boardBefore = Saved("KM_BoardTrie");
  {
    const std::string shot = dir.path() + "/three.png";
    Child game(Args(shot), env);
    Layout layout;
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
    EXPECT_EQ(Saved("KM_BoardTrie"), boardBefore);  // the same board came back
    const Tile* t = FirstOf(layout, icon);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Click(*t));
    ASSERT_TRUE(ReadLayout(game, layout));
    ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();  // the triple played out
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  }
  EXPECT_EQ(Saved("KM_HandData"), "[]");
}

TEST_F(WindowGame, EachPowerUpButtonActsWhenClickedAndSaysWhenItCannot) {
  const std::string shot = dir.path() + "/powerups.png";
  Child game(Args(shot), env);
  Layout layout;
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  const size_t tiles = layout.tilesOnBoard;
  ASSERT_TRUE(layout.buttons.count("UndoButton") && layout.buttons.count("ShuffleButton") &&
              layout.buttons.count("HintButton"));
  EXPECT_FALSE(layout.buttons["UndoButton"].enabled) << "nothing to undo";
  EXPECT_TRUE(layout.buttons["ShuffleButton"].enabled);
  EXPECT_TRUE(layout.buttons["HintButton"].enabled);
  const Tile undo = layout.buttons["UndoButton"], shuffle = layout.buttons["ShuffleButton"],
             hint = layout.buttons["HintButton"];
  ASSERT_TRUE(Click(layout.uncovered.front()));
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  EXPECT_EQ(layout.tilesOnBoard, tiles - 1);
  ASSERT_TRUE(WaitSettled(game, 1)) << game.AllOutput();
  ASSERT_TRUE(Click(undo));
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();  // printed again when a tile came back
  EXPECT_EQ(layout.tilesOnBoard, tiles);
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  ASSERT_TRUE(Click(hint));
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  ASSERT_TRUE(Click(shuffle));
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_EQ(Saved("KM_UndosLeft"), "2");
  EXPECT_EQ(Saved("KM_HintsLeft"), "1");
  EXPECT_EQ(Saved("KM_ShufflesLeft"), "0");
  EXPECT_EQ(Saved("KM_MoveLog"), "[]");
}

TEST_F(WindowGame, KeepsRunningWhenResizedToOnePixelAndBack) {
  const std::string shot = dir.path() + "/resized.png";
  Child game(Args(shot), env);
  Layout layout;
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  // Mid pop-in: the tiles are still animating while the window changes size.
  for (const char* size : {"1 1", "300 200", "400 700"}) {
    std::istringstream wh(size);
    std::string w, h;
    wh >> w >> h;
    const auto r = RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$", "windowsize", "%1", w, h}, env, 20);
    ASSERT_EQ(r.status, 0) << r.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  engine::Image img;
  ASSERT_TRUE(engine::ReadPng(shot, img));
  EXPECT_EQ(img.width, 400);
  EXPECT_EQ(img.height, 700);
  // The board re-fitted: some light tile faces are on screen.
  int light = 0;
  for (int y = 0; y < img.height; y += 4) {
    for (int col = 0; col < img.width; col += 4) {
      const uint32_t px = img.At(col, y);
      if ((px >> 24) > 0xF8 && ((px >> 16) & 0xFF) > 0xF8 && ((px >> 8) & 0xFF) > 0xEC) ++light;
    }
  }
  EXPECT_GT(light, 100);
}

TEST_F(WindowGame, TheRetryButtonIsPressedWhereItsPrintedBoxSays) {
  const std::string shot = dir.path() + "/retry.png";
  std::vector<std::string> args = Args(shot);
  args.insert(args.end(), {"--ads", "refuse"});  // no continue on offer: the lost screen settles
  Child game(args, env);
  Layout layout;
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  const size_t whole = layout.tilesOnBoard;
  // Seven tiles with no icon three times fill the hand without a match.
  std::map<int, int> taken;
  std::vector<Tile> picks;
  for (const Tile& t : layout.uncovered) {
    if (picks.size() < 7 && taken[t.icon] < 2) {
      ++taken[t.icon];
      picks.push_back(t);
    }
  }
  ASSERT_EQ(picks.size(), 7u) << "the board shows too few tiles to fill the hand";
  for (const Tile& t : picks) {
    ASSERT_TRUE(Click(t));
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  }
  while (!layout.buttons.count("RetryButton")) {  // shown once the last tile has landed
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  }
  ASSERT_TRUE(Click(layout.buttons["RetryButton"]));
  do {
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  } while (layout.tilesOnBoard != whole);  // the level was dealt again
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_EQ(Saved("KM_HandData"), "[]");
}

// On a phone's screen: a hand filled without a match loses, Retry deals the level again, clearing
// it shows the level-complete screen, and its button brings the next level.
TEST_F(WindowGame, OnAPhoneALostLevelIsRetriedThenWonAndTheNextLevelFollows) {
  const std::string shot = dir.path() + "/phone.png";
  // A player past the first levels: the first win's capsule has its own test.
  ASSERT_EQ(RunProgram({kBin, "save", "set", "KM_CurrentLevel", "1", "--type", "int", "--data-dir", dir.path()}).status, 0);
  // No ad ever fills: with a continue on offer (a test group the first start may draw) the
  // progress at stake trembles for as long as the screen is up, and the layout never settles.
  Child game({kBin, "--device", "phone", "--winnable-deals", "--ads", "refuse", "--print-layout", "--frames", "20000",
              "--screenshot", shot,
              "--data-dir", dir.path()},
             env);
  Layout layout;
  ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  const size_t whole = layout.tilesOnBoard;
  std::map<int, int> taken;
  std::vector<Tile> picks;
  for (const Tile& t : layout.uncovered) {
    if (picks.size() < 7 && taken[t.icon] < 2) {
      ++taken[t.icon];
      picks.push_back(t);
    }
  }
  ASSERT_EQ(picks.size(), 7u);
  for (const Tile& t : picks) {
    ASSERT_TRUE(Click(t));
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  }
  while (!layout.buttons.count("RetryButton")) ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  ASSERT_TRUE(Click(layout.buttons["RetryButton"]));
  do {  // dealt again, its tiles shown
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  } while (layout.tilesOnBoard != whole || layout.uncovered.empty());
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();

  // Clear the board along the solver's answer for the saved deal (dealt winnable).
  const auto solved = RunProgram({kBin, "solve", "--data-dir", dir.path()}, env, 30);
  ASSERT_EQ(solved.status, 0) << solved.output;
  const size_t from = solved.output.find("taps (x,y,z): ");
  ASSERT_NE(from, std::string::npos) << solved.output;
  std::istringstream taps(solved.output.substr(from + 14, solved.output.find('\n', from) - from - 14));
  std::string pos;
  while (taps >> pos) {
    const Tile* tile = nullptr;
    for (const Tile& t : layout.uncovered) {
      if (t.pos == pos) tile = &t;
    }
    ASSERT_NE(tile, nullptr) << pos << " is not uncovered";
    const size_t before = layout.tilesOnBoard;
    ASSERT_TRUE(Click(*tile));
    do {
      ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
    } while (layout.tilesOnBoard == before);
  }
  ASSERT_EQ(layout.tilesOnBoard, 0u);
  while (!layout.buttons.count("NextLevelButton")) ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  EXPECT_EQ(Saved("KM_MenuState").find("\"inGameWin\":true") != std::string::npos, true) << Saved("KM_MenuState");
  ASSERT_TRUE(Click(layout.buttons["NextLevelButton"]));
  do {
    ASSERT_TRUE(ReadLayout(game, layout)) << game.AllOutput();
  } while (layout.tilesOnBoard == 0 || layout.buttons.count("NextLevelButton"));
  ASSERT_TRUE(WaitSettled(game, 0)) << game.AllOutput();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(20), 0) << game.AllOutput();
  EXPECT_EQ(Saved("KM_CurrentLevel"), "2");
  EXPECT_EQ(Saved("KM_MenuState").find("\"inGameWin\":false") != std::string::npos, true) << Saved("KM_MenuState");
}
