#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::DesktopNativeMisc;

namespace {
class NativeMisc : public tilestack::testing::SdkFixture {
 protected:
  // Environment variables belong to the process, so one left set here would change the locale seen
  // by the next test.
  void TearDown() override {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
    SdkFixture::TearDown();
  }
};
}  // namespace

TEST_F(NativeMisc, LocaleAndCountryFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* locale;
    const char* language;
    const char* country;
  };
  const Case cases[] = {
      {"de_CH.UTF-8", "en_US.UTF-8", "de_CH", "de", "CH"},
      {"", "pt_BR@euro", "pt_BR", "pt", "BR"},
      {"C.UTF-8", "de_DE.UTF-8", "", "", ""},  // LC_ALL wins, and C has no country
      {"POSIX", "", "", "", ""},
      {"", "fr", "fr", "fr", ""},
  };
  DesktopNativeMisc misc;
  for (const Case& c : cases) {
    // An empty LC_ALL counts as unset and lets LANG decide: pt_BR@euro then loses its modifier and
    // gives pt_BR, pt and BR.
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(misc.nativeGetLocaleString(), c.locale) << c.lcAll << "/" << c.lang;
    EXPECT_EQ(misc.nativeGetLocaleLanguageCode(), c.language) << c.lcAll << "/" << c.lang;
    EXPECT_EQ(misc.nativeGetLocaleGeo(), c.country) << c.lcAll << "/" << c.lang;
  }
}

TEST_F(NativeMisc, CarrierCountryIsTwoLettersUpperCasedOrNone) {
  EXPECT_EQ(DesktopNativeMisc("us").nativeGetCarrierGeo(), "US");
  EXPECT_EQ(DesktopNativeMisc("").nativeGetCarrierGeo(), "");
  engine::LogCapture log;
  // Three letters, or a digit among two characters, are refused with one error line each, which
  // makes the count of 2 below.
  EXPECT_EQ(DesktopNativeMisc("USA").nativeGetCarrierGeo(), "");
  EXPECT_EQ(DesktopNativeMisc("1x").nativeGetCarrierGeo(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(NativeMisc, SharedPreferencesAreStoreEntriesAndAWrongKindReadsTheDefault) {
  DesktopNativeMisc misc;
  QIV::Saving::QIVSave::SaveString("IABTCF_PurposeConsents", "1111");
  QIV::Saving::QIVSave::SaveInt("IABTCF_gdprApplies", 1);
  QIV::Saving::QIVSave::SaveString("IABTCF_PublisherConsent", "not a number");
  EXPECT_EQ(misc.nativeGetDefSharedPrefString("IABTCF_PurposeConsents", "d"), "1111");
  EXPECT_EQ(misc.nativeGetDefSharedPrefInt("IABTCF_gdprApplies", -1), 1);
  EXPECT_EQ(misc.nativeGetDefSharedPrefString("IABTCF_Missing", "d"), "d");
  engine::LogCapture log;
  // The entry exists but holds an int, so the text getter returns "d" and does not convert 1 to
  // "1".
  EXPECT_EQ(misc.nativeGetDefSharedPrefString("IABTCF_gdprApplies", "d"), "d");
  EXPECT_EQ(misc.nativeGetDefSharedPrefInt("IABTCF_PublisherConsent", -1), -1);
  EXPECT_FALSE(misc.nativeGetDefSharedPrefBoolean("IABTCF_PurposeConsents", false));
}

// Units per point: screens laid out in points (a desktop window, the simulated phone and tablet)
// get 1, screens in panel pixels their system's scale.
TEST_F(NativeMisc, DensityScaleFromTheScreen) {
  const struct {
    float dpi, scale;
  } cases[] = {{96, 1}, {460.0f / 3, 1}, {132, 1}, {72, 1}, {326, 2}, {401, 2.5f}, {460, 3}, {480, 3}};
  for (const auto& c : cases) {
    engine::Screen screen;
    screen.Set(1080, 1920, c.dpi);
    EXPECT_FLOAT_EQ(DesktopNativeMisc("", &screen).nativeScreenDensityScale(), c.scale) << c.dpi << " dpi";
  }
}
