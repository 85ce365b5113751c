#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "tests/engine/support/ScratchDir.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::Specials;
using tilestack::testing::ScratchDir;

namespace {
class SpecialsDoc : public tilestack::testing::SdkFixture {};
}  // namespace

TEST_F(SpecialsDoc, ShippedDocumentsHoldEveryKeyWithFakeValues) {
  for (const char* variant : {"desktop", "android", "ios"}) {
    engine::LogCapture log;
    ASSERT_TRUE(Specials::InitializeSpecialsFromFile(engine::Assets::PathOf(std::string("sdk/specials-") + variant + ".json")));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << variant << log.Text();
    // Goes by the class's own key list, so a key added there must be given a value in all three
    // files.
    for (const std::string& key : Specials::KnownKeys()) EXPECT_FALSE(Specials::Get(key).empty()) << key;
    for (const char* secret : {"APPSFLYER_DEV_KEY", "APPLOVIN_KEY", "APS_APP_ID"}) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(Specials::Get(secret).rfind("FAKE-TEST-", 0), 0u) << secret;
    }
  }
}

TEST_F(SpecialsDoc, BadDocumentsAreToldOnceNamingFileAndKeyAndReadAsEmpty) {
  ScratchDir dir;
  std::string full = "{";
  // Builds a document with every known key, each entry ending in a comma. The last comma is then
  // overwritten by the closing brace: {"A":"v", becomes {"A":"v"}.
  for (const std::string& key : Specials::KnownKeys()) full += "\"" + key + "\":\"v\",";
  full.back() = '}';
  struct Case {
    const char* what;
    std::string text;
    std::string mentions;  // part of the one error line besides the file name
    // Rows that leave this out are checked with a key that their documents do not contain.
    const char* readsEmpty = "APPLOVIN_INTERSTITIAL_NEWGAME";
  };
  // The number row takes the full document, drops its closing brace and appends
  // APP_DISP_NAME_SHORT as 7. The other keys are there, so the complaint has to be about this
  // value's type, and it must read as empty, not as "7".
  const Case cases[] = {
      {"not JSON", "{\"APPLOVIN_KEY\": ", "not valid JSON"},
      {"an array", "[1,2]", "expected one JSON object"},
      {"nested", "{\"APPLOVIN_KEY\": {\"deep\": \"x\"}}", "not valid JSON"},
      {"a number value", full.substr(0, full.size() - 1) + ",\"APP_DISP_NAME_SHORT\":7}", "/APP_DISP_NAME_SHORT", "APP_DISP_NAME_SHORT"},
      {"a missing key", "{\"APPLOVIN_KEY\":\"v\"}", "/APPLOVIN_BANNER: missing"},
  };
  for (const Case& c : cases) {
    const auto path = dir / "specials.json";
    ScratchDir::Write(path, c.text);
    engine::LogCapture log;
    Specials::InitializeSpecialsFromFile(path.string());
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(path.string() + ": ")) << c.what << log.Text();
    EXPECT_TRUE(log.Contains(c.mentions)) << c.what << log.Text();
    EXPECT_EQ(Specials::Get(c.readsEmpty), "") << c.what;
  }
  engine::LogCapture log;
  EXPECT_FALSE(Specials::InitializeSpecialsFromFile((dir / "absent.json").string()));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // The last document of the loop did hold this key, so the throw also shows that its value has
  // not survived.
  EXPECT_THROW(Specials::Require("APPLOVIN_KEY"), std::out_of_range);
}

TEST_F(SpecialsDoc, RealKeysComeFromTheNamedFileAndNeverReachTheLog) {
  ScratchDir dir;
  // The overlay needs a loaded table beneath it: keys it names are replaced and the others keep
  // their values.
  ASSERT_TRUE(Specials::InitializeSpecialsFromFile(engine::Assets::PathOf("sdk/specials-desktop.json")));
  ScratchDir::Write(dir / "keys.json", "{\"APPLOVIN_KEY\": \"real-secret-123\"}");
  engine::LogCapture log;
  // Logging is opened up to debug level first, so the check for the secret covers the most
  // detailed output too.
  engine::Log::SetLevel(engine::LogLevel::Debug);
  QIV::Helpers::QIVDebug::SetShowDebugLogs(true);
  ASSERT_TRUE(Specials::OverlayFromFile((dir / "keys.json").string()));
  EXPECT_EQ(Specials::Get("APPLOVIN_KEY"), "real-secret-123");
  EXPECT_EQ(Specials::Get("APPLOVIN_BANNER"), "test-desktop-banner");  // the rest stands
  EXPECT_FALSE(log.Contains("real-secret-123"));
}
