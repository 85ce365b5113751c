// The play screen's layout in a real window, read from --print-layout: on a phone, a tablet and a
// wide window, and again after the window is resized, the bottom bar's buttons are evenly spaced,
// the hand rests on the bar, the board is centred between hand and top bar, and nothing lies in
// the notch or home-indicator insets. In a short, wide window a tile is still there to click.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <sstream>

#include "app/support/Process.h"

using testsupport::Child;
using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

struct Box {
  float x = 0, y = 0, w = 0, h = 0;  // window points, origin top-left
  float Bottom() const { return y + h; }
  float CentreX() const { return x + w / 2; }
  float CentreY() const { return y + h / 2; }
};

struct Printed {
  size_t tiles = 0;
  std::vector<std::pair<int, int>> uncovered;
  std::map<std::string, Box> buttons, bands;
};

bool ParseBox(const std::string& text, Box& b) {
  return std::sscanf(text.c_str(), "%f,%f,%f,%f", &b.x, &b.y, &b.w, &b.h) == 4;
}

bool ReadBlock(Child& game, Printed& out, int timeoutSeconds = 30) {
  std::string line;
  out = {};
  bool in = false;
  while (game.ReadLine(line, timeoutSeconds)) {
    std::istringstream words(line);
    std::string layout, kind, name, at, centre, rect, box;
    words >> layout >> kind;
    if (layout != "layout") continue;
    if (kind == "begin") {
      out = {};
      words >> out.tiles;
      in = true;
    } else if (in && kind == "tile") {
      std::string pos, iconWord, icon;
      words >> pos >> iconWord >> icon >> at >> centre;
      int x = 0, y = 0;
      if (std::sscanf(centre.c_str(), "%d,%d", &x, &y) == 2) out.uncovered.emplace_back(x, y);
    } else if (in && (kind == "button" || kind == "band")) {
      words >> name >> at >> centre >> rect >> box;
      Box b;
      if (ParseBox(box, b)) (kind == "band" ? out.bands : out.buttons)[name] = b;
    } else if (in && kind == "end") {
      return true;
    }
  }
  return false;
}

// Every rule of the layout, for a window of w x h points.
void ExpectLaidOut(const Printed& p, float w, float h, const std::string& what) {
  SCOPED_TRACE(what);
  for (const char* name : {"SafeArea", "BottomBar", "Hand", "TopBar", "Gap", "Board"}) {
    ASSERT_TRUE(p.bands.count(name)) << name;
  }
  const Box& safe = p.bands.at("SafeArea");
  EXPECT_NEAR(safe.x + safe.w, w, 1);
  const Box& undo = p.buttons.at("UndoButton");
  const Box& shuffle = p.buttons.at("ShuffleButton");
  const Box& hint = p.buttons.at("HintButton");
  EXPECT_NEAR(shuffle.CentreX() - undo.CentreX(), hint.CentreX() - shuffle.CentreX(), 2) << "even spacing";
  EXPECT_NEAR(undo.CentreY(), hint.CentreY(), 1);
  EXPECT_GT(shuffle.CentreX() - undo.CentreX(), undo.w) << "the buttons do not overlap";
  EXPECT_NEAR(p.bands.at("Hand").Bottom(), p.bands.at("BottomBar").y, 1.5f) << "the hand rests on the bar";
  EXPECT_NEAR(p.bands.at("Board").CentreY(), p.bands.at("Gap").CentreY(), 1.5f) << "the board is centred in the gap";
  // Nothing pressable or laid out lies in the insets, nor off the window.
  auto inside = [&](const std::string& name, const Box& b) {
    EXPECT_GE(b.x, safe.x - 1) << name;
    EXPECT_GE(b.y, safe.y - 1) << name;
    EXPECT_LE(b.x + b.w, safe.x + safe.w + 1) << name;
    EXPECT_LE(b.Bottom(), safe.Bottom() + 1) << name;
  };
  for (const auto& [name, b] : p.buttons) inside(name, b);
  for (const char* name : {"BottomBar", "Hand", "TopBar", "Board"}) inside(name, p.bands.at(name));
  ASSERT_FALSE(p.uncovered.empty());
  for (auto [ix, iy] : p.uncovered) {
    const float x = static_cast<float>(ix), y = static_cast<float>(iy);
    EXPECT_TRUE(x > 0 && x < w && y > safe.y && y < safe.Bottom()) << "tile at " << ix << "," << iy;
  }
}

class LayoutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) {
      GTEST_SKIP() << "Xvfb is not available";
    }
    env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  }
  bool Xdotool(std::vector<std::string> args) {
    std::vector<std::string> argv = {"xdotool", "search", "--sync", "--name", "^Tilestack$"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, env, 20).status == 0;
  }
  // The first block laid out for a window of that size.
  bool ReadFor(Child& game, Printed& p, float w, float h) {
    while (ReadBlock(game, p)) {
      auto safe = p.bands.find("SafeArea");
      if (safe == p.bands.end() || p.uncovered.empty()) continue;
      // The safe area spans the window's width and ends above its bottom by at most an inset.
      const float bottomInset = h - safe->second.Bottom();
      if (std::abs(safe->second.x + safe->second.w - w) <= 1 && bottomInset >= -1 && bottomInset <= 60) return true;
    }
    return false;
  }
  testsupport::Xvfb x;
  TempDir dir;
  std::vector<std::string> env;
};

TEST_F(LayoutWindow, PhoneTabletAndWideWindowsAreLaidOutBeforeAndAfterAResize) {
  struct Case {
    std::vector<std::string> flags;
    float w, h;          // points at start
    float newW, newH;    // after the resize
  };
  const Case cases[] = {
      {{"--device", "phone"}, 390, 844, 480, 700},
      {{"--device", "tablet"}, 820, 1180, 1000, 760},
      {{"--window", "1280x600"}, 1280, 600, 600, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags[1]);
    TempDir data;
    std::vector<std::string> args = {TILESTACK_BINARY, "--print-layout", "--frames", "20000", "--data-dir", data.path()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    Child game(args, env);
    Printed p;
    ASSERT_TRUE(ReadFor(game, p, c.w, c.h)) << game.AllOutput();
    ExpectLaidOut(p, c.w, c.h, "at start");
    ASSERT_TRUE(Xdotool({"windowsize", "%1", std::to_string(static_cast<int>(c.newW)),
                         std::to_string(static_cast<int>(c.newH))}));
    ASSERT_TRUE(ReadFor(game, p, c.newW, c.newH)) << game.AllOutput();
    ExpectLaidOut(p, c.newW, c.newH, "after the resize");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20), 0) << game.AllOutput();
  }
}

TEST_F(LayoutWindow, InAShortWideWindowAnUncoveredTileIsOnScreenAndTakesAClick) {
  Child game({TILESTACK_BINARY, "--window", "1280x600", "--print-layout", "--frames", "20000", "--data-dir", dir.path()},
             env);
  Printed p;
  ASSERT_TRUE(ReadFor(game, p, 1280, 600)) << game.AllOutput();
  ASSERT_TRUE(Xdotool({"windowsize", "%1", "1280", "400"}));
  ASSERT_TRUE(ReadFor(game, p, 1280, 400)) << game.AllOutput();
  ExpectLaidOut(p, 1280, 400, "1280x400");
  const size_t before = p.tiles;
  const auto [tx, ty] = p.uncovered.front();
  ASSERT_TRUE(Xdotool({"mousemove", "--window", "%1", std::to_string(tx), std::to_string(ty), "click", "1"}));
  do {
    ASSERT_TRUE(ReadBlock(game, p)) << game.AllOutput();
  } while (p.tiles == before);
  EXPECT_EQ(p.tiles, before - 1);
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(20), 0) << game.AllOutput();
}

}  // namespace
