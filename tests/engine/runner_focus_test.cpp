/*
 * Checks the order in which a component hears Start and the focus changes while Runner drives a
 * headless scene for six frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

class FocusRecorder : public Component {
 public:
  std::vector<std::string> calls;

 protected:
  void Start() override { calls.push_back("Start"); }
  void OnFocus(bool f) override { calls.push_back(f ? "Focus+" : "Focus-"); }
};

}  // namespace

TEST(RunnerFocus, GainedAfterTheFirstFrameLostOnChangeAndBeforeTheLoopEnds) {
  Scene scene;
  HeadlessPlatform platform;
  platform.Init(PlatformConfig{}, scene);
  auto& rec = scene.CreateObject("o").AddComponent<FocusRecorder>();
  Runner runner(platform, scene);
  int64_t frame = 0;
  runner.Run(6, [&] {
    ++frame;
    if (frame == 2) platform.SetFocus(false);  // e.g. minimised
    if (frame == 3) platform.SetFocus(false);  // no change, no call
    if (frame == 4) platform.SetFocus(true);
  });
  // The repeated false at frame 3 adds no entry. The closing "Focus-" has no SetFocus behind it:
  // focus came back at frame 4, so it comes from the run ending.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"Start", "Focus+", "Focus-", "Focus+", "Focus-"}));
}
