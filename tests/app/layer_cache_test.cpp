// The settled board drawn through the cached layer must look exactly like the board drawn item by
// item, on both window renderers: one saved board is shown once each way and the two screenshots
// are compared pixel for pixel.
#include <gtest/gtest.h>
#include <signal.h>

#include "app/support/Process.h"
#include "engine/Image.h"

using testsupport::Child;
using testsupport::TempDir;

namespace {

// Runs the game on dir until all motion has ended, then quits it, leaving its last frame in shot.
std::string ShowSettled(const std::vector<std::string>& env, const std::string& dir, const std::string& renderer,
                        bool layerCache, const std::string& shot) {
  std::vector<std::string> args = {TILESTACK_BINARY, "--window", "540x960", "--print-layout", "--renderer", renderer,
                                   "--screenshot", shot, "--data-dir", dir};
  args.push_back(layerCache ? "--log-level" : "--no-layer-cache");
  if (layerCache) args.push_back("debug");
  Child game(args, env);
  std::string line;
  bool settled = false;
  while (!settled && game.ReadLine(line, 60)) settled = line == "layout settled hand 0";
  game.Signal(SIGTERM);
  const int status = game.Wait(30);
  if (!settled || status != 0) return "did not settle and quit: " + game.AllOutput();
  // Through the layer means every item from it: nothing moves any more.
  if (layerCache && game.AllOutput().find(" items from the cached layer") == std::string::npos) {
    return "the screenshot did not come from the cached layer: " + game.AllOutput();
  }
  return {};
}

}  // namespace

TEST(LayerCache, TheCachedBoardLooksLikeTheBoardDrawnInFull) {
  testsupport::Xvfb x;
  if (!x.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  const std::vector<std::string> env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  // A dealt board and a restored one differ in draw order among tiles of one order (the pool's),
  // so both pictures compared are of the restored board.
  TempDir dir;
  ASSERT_EQ(ShowSettled(env, dir.path(), "software", true, dir.path() + "/dealt.png"), "");
  for (const char* renderer : {"software", "opengl"}) {
    const std::string cached = dir.path() + "/cached.png", full = dir.path() + "/full.png";
    ASSERT_EQ(ShowSettled(env, dir.path(), renderer, true, cached), "") << renderer;
    ASSERT_EQ(ShowSettled(env, dir.path(), renderer, false, full), "") << renderer;
    engine::Image a, b;
    ASSERT_TRUE(engine::ReadPng(cached, a));
    ASSERT_TRUE(engine::ReadPng(full, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y) {
      for (int x2 = 0; x2 < a.width; ++x2) {
        if (a.At(x2, y) == b.At(x2, y)) continue;
        if (differing++ == 0) {
          firstX = x2;
          firstY = y;
        }
      }
    }
    EXPECT_EQ(differing, 0) << renderer << ": first at " << firstX << "," << firstY;
    // Not an empty picture: the board is there.
    int light = 0;
    for (int y = 0; y < a.height; y += 4) {
      for (int x2 = 0; x2 < a.width; x2 += 4) light += (a.At(x2, y) >> 24) > 0xF8 ? 1 : 0;
    }
    EXPECT_GT(light, 100) << renderer;
  }
}
