#include "app/Options.h"
#include "app/Tools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Screen.h"
#include "game/scene/GameLayout.h"
#include "sdk/helpers/QIVUtilities.h"

namespace tilestack {
namespace {

TEST(Options, WindowSizeMayBeLeftOut) {
  const struct {
    std::vector<std::string> args;
    int width, height;
  } cases[] = {
      {{"--window"}, 540, 960},
      {{"--window", "800x600"}, 800, 600},
      {{"--window=800x600"}, 800, 600},
      {{"--window", "--headless"}, 540, 960},
  };
  for (const auto& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_TRUE(o.windowGiven);
    EXPECT_EQ(o.windowWidth, c.width);
    EXPECT_EQ(o.windowHeight, c.height);
    EXPECT_EQ(o.command, "");
  }
  Options o;
  std::string error;
  EXPECT_FALSE(ParseOptions({"--window", "12"}, o, error));  // a size that is not WxH is still refused
  // A tool's words go to its own table, those before its name too, and "autoplay --window" takes
  // no size from the tool's next flag.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"autoplay", "--levels", "3", "--window"}, {"--window", "autoplay", "--levels", "3"},
           {"autoplay", "--window", "--levels", "3"}}) {
    Options t;
    ASSERT_TRUE(ParseOptions(args, t, error)) << error;
    EXPECT_EQ(t.command, "autoplay");
    EXPECT_EQ(t.commandArgs.size(), 3u);
    const FlagTable::Parsed p = FindTool("autoplay")->flags().Parse(t.commandArgs);
    ASSERT_EQ(p.outcome, FlagTable::Parsed::Outcome::Ok) << p.error;
    EXPECT_TRUE(p.Has("--window"));
    EXPECT_EQ(p.Get("--window"), "");
    EXPECT_EQ(p.Get("--levels"), "3");
  }
}

TEST(Options, SimulatedDevicesMeasureWhatTheRealOnesDoAndOnlyTheTabletIsATablet) {
  const struct {
    const char* device;
    double minInches, maxInches;
    bool tablet;
  } cases[] = {{"phone", 5.8, 6.4, false}, {"tablet", 10.5, 11.3, true}};
  for (const auto& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--device", c.device}, o, error)) << error;
    const double diagonal = std::hypot(o.windowWidth, o.windowHeight) / static_cast<double>(o.dpi);
    EXPECT_GE(diagonal, c.minInches) << c.device;
    EXPECT_LE(diagonal, c.maxInches) << c.device;
    engine::Screen screen;
    screen.Set(o.windowWidth, o.windowHeight, o.dpi);
    QIV::Helpers::QIVUtilities::UseScreen(&screen);
    // The ad service asks this; the layout's camera asks the aspect.
    EXPECT_EQ(QIV::Helpers::QIVUtilities::IS_TABLET(), c.tablet) << c.device;
    EXPECT_EQ(static_cast<float>(o.windowWidth) / static_cast<float>(o.windowHeight) >= game::GameLayout::PhoneMaxRatio, c.tablet) << c.device;
    QIV::Helpers::QIVUtilities::UseScreen(nullptr);
  }
}

TEST(Options, RendererIsOneOfThree) {
  for (const char* good : {"auto", "opengl", "software"}) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--renderer", good}, o, error)) << error;
    EXPECT_EQ(o.renderer, good);
  }
  Options o;
  std::string error;
  EXPECT_FALSE(ParseOptions({"--renderer", "vulkan"}, o, error));
  EXPECT_NE(error.find("vulkan"), std::string::npos);
}

}  // namespace
}  // namespace tilestack

TEST(Options, NativeMessagesAndNotificationsAreCheckedWithTheFlags) {
  const struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--native-message", "QIVUniquesNativeToEngineMsg=a=b"}, true},  // the text may hold "="
      {{"--native-message", "=text"}, false},
      {{"--native-message", "no-operation"}, false},
      {{"--schedule-notification", "0:Title:Text: with colons"}, true},
      {{"--schedule-notification", "525601:T:x"}, false},
      {{"--schedule-notification", "-1:T:x"}, false},
      {{"--schedule-notification", "5::x"}, false},  // no title
      {{"--schedule-notification", "5:T"}, false},
      {{"--remote-config", ""}, false},
  };
  for (const auto& c : cases) {
    tilestack::Options o;
    std::string error;
    // The message prints two arguments, so each row needs at least two.
    EXPECT_EQ(tilestack::ParseOptions(c.args, o, error), c.ok) << c.args[0] << " " << c.args[1] << ": " << error;
  }
  tilestack::Options o;
  std::string error;
  // Only the first two colons separate fields; the one after "Come" stays in the text.
  ASSERT_TRUE(tilestack::ParseOptions({"--schedule-notification", "15:Tiles:Come: back"}, o, error));
  // An assertion, since indexing an empty vector below would be undefined.
  ASSERT_EQ(o.notifications.size(), 1u);
  EXPECT_EQ(o.notifications[0].minutes, 15);
  EXPECT_EQ(o.notifications[0].title, "Tiles");
  EXPECT_EQ(o.notifications[0].text, "Come: back");
}
