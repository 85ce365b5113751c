/*
 * Checks how a requested screen is shrunk to a size the renderer can handle, first on the
 * configuration alone, then through a platform's Init().
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"

namespace engine {
namespace {

TEST(PlatformConfig, FittingKeepsTheShapeAndScalesTheInsets) {
  PlatformConfig c;
  c.width = 16384;
  c.height = 8192;
  c.insetTop = 100;
  // The tighter side decides: 4096 / 16384 = 0.25 against 0.5 for the height, so all values shrink
  // by 0.25.
  const PlatformConfig fitted = c.FittedWithin(4096, 4096);
  EXPECT_EQ(fitted.width, 4096);
  EXPECT_EQ(fitted.height, 2048);
  EXPECT_FLOAT_EQ(fitted.insetTop, 25);
  const PlatformConfig same = c.FittedWithin(20000, 20000);
  EXPECT_EQ(same.width, 16384);
  EXPECT_EQ(c.FittedWithin(0, 0).height, 8192);  // no known bound: as asked
}

TEST(HeadlessPlatform, AScreenBeyondTheRendererIsScaledDownWithOneLine) {
  for (const auto& [w, h, expectW, expectH, lines] :
       {std::tuple{16384, 16384, 4096, 4096, 1}, std::tuple{540, 960, 540, 960, 0}}) {
    Scene scene;
    HeadlessPlatform platform;
    PlatformConfig config;
    config.width = w;
    config.height = h;
    // Must exist before Init(), which is where the warning is logged.
    LogCapture log;
    ASSERT_TRUE(platform.Init(config, scene));
    EXPECT_EQ(scene.screen().width, expectW);
    EXPECT_EQ(scene.screen().height, expectH);
    EXPECT_EQ(log.Count(LogLevel::Warning), lines) << log.Text();
  }
}

}  // namespace
}  // namespace engine
