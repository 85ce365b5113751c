// Script files: what a line means, what a bad line says, and how the steps meet the frames.
#include "app/Script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/WindowPoints.h"
#include "app/support/Process.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"

namespace tilestack {
namespace {

using Kind = Script::Step::Kind;

TEST(Script, ReadsEveryStepAndSkipsCommentsAndBlankLines) {
  const std::string text =
      "# a comment\r\n"
      "tap 10 20.5\n"
      "\n"
      "   press RetryButton\n"
      "key escape\n"
      "wait 0.25\n"
      "\t# indented comment\n"
      "frames 7\n"
      "focus out\n"
      "clock +86400.5\n"
      "screenshot  out dir/shot 1.png  \n"
      "frames 0\n"
      "type RETRIEVE DATA ";
  Script s;
  std::string error;
  ASSERT_TRUE(Script::Parse(text, 540, 960, s, error)) << error;
  ASSERT_EQ(s.steps.size(), 10u);
  const std::vector<std::pair<Kind, int>> kinds = {{Kind::Tap, 2},    {Kind::Press, 4},  {Kind::Key, 5},
                                                   {Kind::Wait, 6},   {Kind::Frames, 8}, {Kind::Focus, 9},
                                                   {Kind::Clock, 10}, {Kind::Screenshot, 11}, {Kind::Frames, 12},
                                                   {Kind::Type, 13}};
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(s.steps[i].kind, kinds[i].first) << i;
    EXPECT_EQ(s.steps[i].line, kinds[i].second) << i;
  }
  EXPECT_EQ(s.steps[0].point, (engine::Vec2{10, 20.5f}));
  EXPECT_EQ(s.steps[1].text, "RetryButton");
  EXPECT_EQ(s.steps[2].key, engine::Key::Escape);
  EXPECT_DOUBLE_EQ(s.steps[3].seconds, 0.25);
  EXPECT_EQ(s.steps[4].count, 7);
  EXPECT_FALSE(s.steps[5].focused);
  EXPECT_EQ(s.steps[6].count, 86'400'500);
  EXPECT_EQ(s.steps[7].text, "out dir/shot 1.png");
  EXPECT_EQ(s.steps[9].text, "RETRIEVE DATA ") << "typed as written, blanks and all";
  // Letters and controller buttons are keys too: a pad step carries the key its button stands for.
  ASSERT_TRUE(Script::Parse("key z\npad a\npad LB\npad b\n", 540, 960, s, error)) << error;
  ASSERT_EQ(s.steps.size(), 4u);
  EXPECT_EQ(s.steps[0].key, engine::Key::Z);
  EXPECT_EQ(s.steps[1].kind, Kind::Pad);
  EXPECT_EQ(s.steps[1].key, engine::Key::Enter);
  EXPECT_EQ(s.steps[2].pad, engine::PadButton::LeftShoulder);
  EXPECT_EQ(s.steps[2].key, engine::Key::S);
  EXPECT_EQ(s.steps[3].key, engine::Key::Escape);
}

TEST(Script, ABadLineIsNamedByItsNumber) {
  const struct {
    std::string line;
    std::string says;
  } cases[] = {
      {"jump 3", "unknown step 'jump'"},
      {"type", "type wants the text to type"},
      {"tap 10", "tap wants X Y"},
      {"tap 10 20 30", "tap wants X Y"},
      {"tap 10px 20", "tap wants two numbers"},
      {"tap nan 20", "tap wants two numbers"},
      {"tap inf 20", "tap wants two numbers"},
      {"tap 541 20", "outside the 540x960 window"},
      {"tap -1 20", "outside the 540x960 window"},
      {"press", "press wants one button name"},
      {"press Retry Button", "press wants one button name"},
      {"key Tab", "unknown key Tab"},
      {"key zz", "unknown key zz"},
      {"pad C", "unknown controller button C"},
      {"pad", "pad wants a controller button"},
      {"wait -1", "wait wants seconds from 0 to 3600"},
      {"wait 3601", "wait wants seconds from 0 to 3600"},
      {"wait 1e400", "wait wants seconds"},
      {"frames 1.5", "frames wants a whole number"},
      {"frames 1000001", "frames wants a whole number"},
      {"frames 99999999999999999999", "frames wants a whole number"},
      {"focus sideways", "focus wants out or in"},
      {"clock 60", "clock wants +SECONDS"},
      {"clock +", "clock wants +SECONDS"},
      {"clock +-5", "clock wants +SECONDS"},
      {"clock +1e12", "clock wants +SECONDS"},
      {"screenshot   ", "screenshot wants a file name"},
      {std::string(1025, 'x'), "longer than 1024 characters"},
      {std::string("tap 1\0 2", 8), "NUL byte"},
  };
  for (const auto& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(Script::Parse("frames 1\n# fine so far\n" + c.line + "\nframes 2\n", 540, 960, s, error)) << c.line;
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(Script, AFileLargerThanTheCapIsRefusedWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/big.txt";
  {
    std::ofstream out(path);
    // A line is 9 bytes, and writing goes on until the total passes the cap. With 1048576 bytes
    // that takes 116509 lines, or 1048581 bytes, 5 too many. Each line is valid, so only the size
    // can cause the refusal.
    for (size_t written = 0; written <= Script::kMaxBytes; written += 9) out << "frames 1\n";
  }
  Script s;
  std::string error;
  EXPECT_FALSE(Script::Load(path, 540, 960, s, error));
  EXPECT_NE(error.find("larger than 1048576 bytes"), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos);
  // A missing file also fails, but with its own message, so the two causes can be told apart.
  EXPECT_FALSE(Script::Load(dir.path() + "/missing.txt", 540, 960, s, error));
  EXPECT_NE(error.find("cannot read script"), std::string::npos) << error;
}

// What the scene sees of each frame's input and focus.
class InputRecorder : public engine::Component {
 public:
  // Holds one entry per happening, led by its frame number. The test compares the whole list, so
  // an extra, missing or misplaced entry fails it.
  std::vector<std::string> seen;

 protected:
  // Down, up and Escape are checked in this fixed order, which sets the order of entries that
  // share a frame. The pointer position is cut to whole pixels.
  void Update() override {
    const int64_t f = time().frameCount();
    if (input().GetPointerDown()) {
      const engine::Vec2 p = input().PointerPosition();
      seen.push_back(std::to_string(f) + " down " + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y)));
    }
    if (input().GetPointerUp()) seen.push_back(std::to_string(f) + " up");
    if (input().GetKeyDown(engine::Key::Escape)) seen.push_back(std::to_string(f) + " escape");
  }
  void OnFocus(bool focused) override {
    // Focus arrives before the frame's updates, so it belongs to the frame about to run.
    seen.push_back(std::to_string(time().frameCount() + 1) + (focused ? " focus in" : " focus out"));
  }
};

TEST(ScriptRunner, StepsReachTheSceneThroughTheHeadlessInputOnTheRightFrames) {
  // The clock is shared by the whole process, so it is reset before the run and again after it;
  // otherwise the 90 seconds added by the script would carry over into later tests.
  engine::Clock::Reset();
  Script script;
  std::string error;
  // The tap at 10,20 is expected back as 20,920. At half a point per pixel it becomes 20,40 from
  // the top left, and the scene counts y from the bottom of a 960-pixel window: 960 - 40 = 920.
  ASSERT_TRUE(Script::Parse("tap 10 20\nframes 3\nkey Escape\nfocus out\nwait 0.5\nclock +90\nfocus in\n", 540,
                            960, script, error))
      << error;
  engine::Scene scene;
  engine::HeadlessPlatform platform;
  engine::PlatformConfig config;
  ASSERT_TRUE(platform.Init(config, scene));
  auto& recorder = scene.CreateObject("recorder").AddComponent<InputRecorder>();
  // Two drawable pixels per window point, as on a dense screen: points halve into pixels' space.
  ScriptRunner steps(std::move(script), platform, scene, WindowPoints(scene, 0.5f));
  engine::Runner runner(platform, scene);
  ScriptRunner::State state = ScriptRunner::State::Running;
  const int64_t before = engine::Clock::NowMs();
  // The 200 frames are a ceiling. A script that never finished would leave the state at Running
  // and fail the check below instead of hanging the test.
  runner.Run(200, [&] {
    // Steps advance after a frame has run, so what a step injects is seen by the scene in the next
    // frame. That is why the first tap shows on frame 2.
    state = steps.AfterFrame();
    if (state != ScriptRunner::State::Running) runner.RequestQuit();
  });
  // Measured before the reset, which would undo the jump.
  const int64_t moved = engine::Clock::NowMs() - before;
  engine::Clock::Reset();
  ASSERT_EQ(state, ScriptRunner::State::Done) << steps.Error();
  // Frame 1 runs before the first step; the backend reports focus gained after it (seen on 2) and
  // lost before quitting (after the last frame). The tap presses on 2 and releases on 3; three
  // frames pass (4-6); the key is frame 7, focus out frame 8, half a second is 30 frames (9-38),
  // focus in 39.
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"2 focus in", "2 down 20,920", "3 up", "7 escape",
                                                     "8 focus out", "39 focus in", "40 focus out"}));
  // One frame before the first step, two for the tap, three for "frames 3", one each for the key
  // and focus out, 30 for the wait and one for focus in make 39. The clock step uses no frame.
  EXPECT_EQ(runner.FramesRun(), 39);
  EXPECT_GE(moved, 90'000);
  // The clock also runs in real time, so the run itself may add up to ten seconds to the 90 of the
  // script.
  EXPECT_LT(moved, 100'000);
}

TEST(ScriptRunner, PressingAButtonThatIsNotShownFailsOnItsLine) {
  Script script;
  std::string error;
  ASSERT_TRUE(Script::Parse("frames 2\npress RetryButton\n", 540, 960, script, error));
  engine::Scene scene;
  engine::HeadlessPlatform platform;
  ASSERT_TRUE(platform.Init(engine::PlatformConfig{}, scene));
  ScriptRunner steps(std::move(script), platform, scene, WindowPoints(scene, 1));
  engine::Runner runner(platform, scene);
  ScriptRunner::State state = ScriptRunner::State::Running;
  runner.Run(20, [&] {
    state = steps.AfterFrame();
    if (state != ScriptRunner::State::Running) runner.RequestQuit();
  });
  EXPECT_EQ(state, ScriptRunner::State::Failed);
  EXPECT_EQ(steps.Error(), "line 2: no visible button RetryButton");
  // One frame passes before the first step and two for "frames 2". The press then fails at once,
  // without using a frame of its own.
  EXPECT_EQ(runner.FramesRun(), 3);
}

// A button as drivers see it: a box it reports, and the pointer presses it receives.
class FakeButton : public engine::Component, public engine::LayoutReporter {
 public:
  // In world units, as a corner followed by width and height.
  engine::Rect box;
  // Only reported, as the item's enabled flag; a button that does not act still records presses.
  bool acts = true;
  // Not owned. It must be set before frames run, because Update writes through it without a check.
  std::vector<engine::Vec2>* presses = nullptr;
  // The object's name is what a press step looks for, and several objects may share it.
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override {
    out.push_back({"button", gameObject().name(), box, acts});
  }

 protected:
  // There is no hit test against the box: any press is recorded, wherever it lands. It is turned
  // into world units so that it can be compared with the boxes.
  void Update() override {
    if (input().GetPointerDown()) presses->push_back(scene().camera().ScreenToWorldPoint(input().PointerPosition()));
  }
};

TEST(ScriptRunner, APressTapsTheCentreOfTheNamedButtonThatWouldAct) {
  Script script;
  std::string error;
  ASSERT_TRUE(Script::Parse("press Close\n", 540, 960, script, error));
  engine::Scene scene;
  engine::HeadlessPlatform platform;
  ASSERT_TRUE(platform.Init(engine::PlatformConfig{}, scene));
  std::vector<engine::Vec2> presses;
  auto add = [&](const char* name, engine::Rect box, bool acts) {
    auto& b = scene.CreateObject(name).AddComponent<FakeButton>();
    b.box = box;
    b.acts = acts;
    b.presses = &presses;
  };
  // Buttons named Close that do not act stand both before and after the one that does, so choosing
  // the first or last match by name would tap the wrong place. The four centres all differ.
  add("Close", {-3, -3, 1, 1}, false);  // shown, but a press would do nothing now
  add("Open", {0, 0, 2, 2}, true);
  add("Close", {1, 2, 2, 4}, true);
  add("Close", {-5, 5, 1, 1}, false);
  ScriptRunner steps(std::move(script), platform, scene, WindowPoints(scene, 1));
  engine::Runner runner(platform, scene);
  runner.Run(10, [&] {
    if (steps.AfterFrame() != ScriptRunner::State::Running) runner.RequestQuit();
  });
  ASSERT_EQ(steps.Error(), "");
  // Every button sees the one press, at the world centre of the Close that acts: (2, 4).
  ASSERT_EQ(presses.size(), 4u);
  // The box {1, 2, 2, 4} has its centre at 1 + 2/2 = 2 and 2 + 4/2 = 4. The tolerance allows for
  // rounding on the way to the screen and back.
  EXPECT_NEAR(presses[0].x, 2, 0.02);
  EXPECT_NEAR(presses[0].y, 4, 0.02);
}

}  // namespace
}  // namespace tilestack
