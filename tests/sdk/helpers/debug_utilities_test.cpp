/*
 * Tests the debug switches, the text, random and screen helpers, the whole-second timer and the
 * table that links popup buttons to operations. The switches and the timer keep a value in memory
 * backed by the store, so the tests read both, and use Reset or a second object to force a fresh
 * load. The screen helpers work on whichever Screen was handed over last.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "sdk/helpers/QIVTimer.h"
#include "sdk/helpers/QIVUtilities.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::QIVDebug;
using QIV::Helpers::QIVFunctionCaller;
using QIV::Helpers::QIVFunctionEnums;
using QIV::Helpers::QIVUtilities;
using QIV::Saving::QIVSave;

namespace {
class DebugAndUtilities : public tilestack::testing::SdkFixture {};
}  // namespace

TEST_F(DebugAndUtilities, LogCWritesOnlyWhileDebugLoggingIsOnWithTheFileName) {
  engine::LogCapture log;
  QIVDebug::LogC("hidden");
  EXPECT_FALSE(log.Contains("hidden"));
  QIVDebug::SetShowDebugLogs(true);
  QIVDebug::LogC("shown");
  // LogC adds the name of the calling source file by itself, so renaming this file breaks the
  // expectation.
  EXPECT_TRUE(log.Contains("[debug_utilities_test.cpp] - shown")) << log.Text();
  EXPECT_TRUE(QIVSave::LoadBool("isDevModeEnabled"));
  EXPECT_TRUE(QIVSave::LoadBool("QIVDebug.SHOW_DEBUG_LOGS"));
  // Both kinds of slash count as separators, even mixed in one path.
  EXPECT_EQ(QIVDebug::FileName("C:\\src\\a/b\\QIVX.cs"), "QIVX.cs");
}

TEST_F(DebugAndUtilities, SwitchesAreReadOnceThenAnsweredFromMemory) {
  QIVSave::SaveInt("qivAdsMode", 2);
  EXPECT_EQ(QIVDebug::ADS_MODE(), QIVDebug::AdsMode::ForceOn);
  const int writes = store->WriteCount();
  QIVSave::SaveInt("qivAdsMode", 1);  // behind its back: the cached answer stands until a restart
  EXPECT_EQ(QIVDebug::ADS_MODE(), QIVDebug::AdsMode::ForceOn);
  QIVDebug::SetAdsMode(QIVDebug::AdsMode::ForceOff);
  // Two writes: the direct SaveInt above and the one made by SetAdsMode, which updates memory and
  // store together.
  EXPECT_EQ(store->WriteCount(), writes + 2);
  QIVDebug::Reset();
  EXPECT_EQ(QIVDebug::ADS_MODE(), QIVDebug::AdsMode::ForceOff);
  QIVSave::SaveInt("qivAdsMode", 9);
  QIVDebug::Reset();
  engine::LogCapture log;
  // 9 is no known mode, so it falls back to AppDefault and is logged instead of being cast
  // blindly.
  EXPECT_EQ(QIVDebug::ADS_MODE(), QIVDebug::AdsMode::AppDefault);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(DebugAndUtilities, TextAndRandomHelpers) {
  const std::string hundred(100, 'a');
  EXPECT_EQ(QIVUtilities::LimitTo100Chars(hundred), hundred);
  EXPECT_EQ(QIVUtilities::LimitTo100Chars(hundred + "b"), hundred);
  // A euro sign takes three bytes in UTF-8. The limit counts characters, so 99 letters and one
  // sign stay, 102 bytes in all; a cut at byte 100 would split the sign.
  const std::string euros = std::string(99, 'e') + "\xE2\x82\xAC\xE2\x82\xAC";
  EXPECT_EQ(QIVUtilities::LimitTo100Chars(euros), std::string(99, 'e') + "\xE2\x82\xAC");
  EXPECT_EQ(QIVUtilities::RandomStringWithLength(0), "");
  const std::string r = QIVUtilities::RandomStringWithLength(200);
  EXPECT_EQ(r.size(), 200u);
  EXPECT_EQ(r.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos);
  // Guards against a generator that repeats itself: 200 draws from 62 characters should give far
  // more than 20 different ones.
  EXPECT_GT(std::set<char>(r.begin(), r.end()).size(), 20u);
}

TEST_F(DebugAndUtilities, TabletNeedsWidthAndDiagonal) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  };
  // Either test alone can fail a screen: 1080x1920 at 480 dpi is wide enough but measures only
  // about 4.6 inches across, while 727x2000 at 100 dpi measures about 21.3 inches but is too
  // narrow.
  const Case cases[] = {{1536, 2048, 264, true}, {1080, 1920, 480, false}, {727, 2000, 100, false}, {800, 1280, 160, true}};
  for (const Case& c : cases) {
    engine::Screen s;
    s.Set(c.w, c.h, c.dpi);
    QIVUtilities::UseScreen(&s);
    EXPECT_EQ(QIVUtilities::IS_TABLET(), c.tablet) << c.w << "x" << c.h << "@" << c.dpi;
    EXPECT_TRUE(QIVUtilities::IS_PORTRAIT());
  }
  // The helper was given a pointer to a Screen local to the loop, so it is taken back here.
  QIVUtilities::UseScreen(nullptr);
}

TEST_F(DebugAndUtilities, TimerSavesOneWholeSecondAtATime) {
  QIV::Helpers::QIVTimer timer("timer");
  timer.Tick(0.4f);
  timer.Tick(0.4f);
  // 0.8 s so far: the default of -1 comes back because nothing is saved before a full second.
  EXPECT_EQ(QIVSave::LoadInt("timer", -1), -1);
  timer.Tick(0.4f);
  EXPECT_EQ(timer.Time(), 1);
  EXPECT_EQ(QIVSave::LoadInt("timer", -1), 1);
  // The fraction beyond the saved second is kept in memory; the tolerance allows for float
  // rounding in the sum.
  EXPECT_NEAR(timer.PreciseTime(), 1.2f, 1e-5f);
  EXPECT_EQ(QIV::Helpers::QIVTimer("timer").Time(), 1);
}

TEST_F(DebugAndUtilities, PopupButtonsRunTheNamedOperation) {
  int got = -1;
  // The script type and the method name together form the key; the button index is handed on to
  // the operation.
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVUtilities, "ChangeGroupPopupButtonClicked", [&](int i) { got = i; });
  QIV::Helpers::QIVFunctionCall call;
  call.scriptType = QIVFunctionEnums::QIVUtilities;
  call.QIVUtilities = QIV::Helpers::QIVUtilitiesQIVFunctions::ChangeGroupPopupButtonClicked;
  EXPECT_EQ(call.GetMethodName(), "ChangeGroupPopupButtonClicked");
  QIVFunctionCaller::CallMethod(call, 2);
  EXPECT_EQ(got, 2);
  // An unknown name is answered with false, so a caller can tell that nothing ran.
  EXPECT_FALSE(QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVLegal, "NoSuchMethod", 0));
  engine::LogCapture log;
  call.scriptType = static_cast<QIVFunctionEnums>(7);  // from a damaged popup asset
  QIVFunctionCaller::CallMethod(call, 0);
  QIVFunctionCaller::CallMethod(call, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // Unchanged, so the unknown script type reached no operation; its error was logged once for the
  // two calls.
  EXPECT_EQ(got, 2);
}
