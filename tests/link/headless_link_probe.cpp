// Links the headless backend and nothing above it; the check reads which libraries it needs.
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"

int main() {
  engine::Scene scene;
  engine::HeadlessPlatform platform;
  if (!platform.Init(engine::PlatformConfig{}, scene)) return 1;
  engine::Runner runner(platform, scene);
  runner.Run(2);
  return platform.Screenshot("/dev/null") ? 0 : 1;
}
