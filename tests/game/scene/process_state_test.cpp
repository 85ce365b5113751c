// One process playing the same session twice, with engine::ResetProcessState between the two,
// must see what a fresh process sees: the same log lines, service records, stored values and
// screen. A holder left out of the reset (or a once-per-process flag kept outside its holder)
// shows up as a difference in the second run. ctest runs each test in its own process, so the
// first run is a fresh process's.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/ScreenStack.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/ServiceRecord.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

struct Outcome {
  std::vector<std::string> log;
  std::vector<std::string> records;
  std::vector<std::string> stored;
  std::vector<int32_t> hand;
  std::vector<std::string> screens;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string Text(const QIV::Services::RecordValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "-";
}

// Lines only one side has, marked with the side's name: empty when both are the same.
std::string Difference(const std::vector<std::string>& fresh, const std::vector<std::string>& again) {
  std::string out;
  for (const std::string& l : fresh) {
    if (std::find(again.begin(), again.end(), l) == again.end()) out += "only fresh: " + l + "\n";
  }
  for (const std::string& l : again) {
    if (std::find(fresh.begin(), fresh.end(), l) == fresh.end()) out += "only after reset: " + l + "\n";
  }
  if (out.empty() && fresh != again) out = "the same lines in another order\n";
  return out;
}

class ProcessStateTest : public HeadlessGame {
 protected:
  // A player with a damaged level record starts the program, plays a few taps, leaves. Their id
  // and groups were drawn before, and the ad-analytics sample is pinned: both come from the OS's
  // entropy, so two fresh processes would differ there.
  Outcome PlaySession() {
    auto bridge = std::make_unique<QIV::Saving::MemorySaveBridge>();
    QIV::Saving::MemorySaveBridge& store = *bridge;
    QIV::Saving::QIVSave::UseBridge(std::move(bridge));
    LevelProgressionManager::SetClockForTesting([] {
      std::tm t{};
      t.tm_hour = 10;
      t.tm_min = 21;
      return t;
    });
    engine::EpochClock::Set(1'773'144'000'000);
    QIV::Helpers::QIVAdalytics::UseSampleDraw([] { return 50; });
    QIV::Saving::QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, -3);
    QIV::Saving::QIVSave::SaveString("SavedAppData-QIVAnalytics",
                                     R"({"qivId":"0b5e1d2c-7a9f-4e3b-8c6d-1f2a3b4c5d6e","qivGroup":3,"qivGroupSub":4,)"
                                     R"("qivGroupSubSub":5,"qivGroupSub3":6,"qivGroupSub4":7})");
    withSdk = true;
    Outcome out;
    {
      engine::LogCapture log;
      StartScene();
      for (int taps = 0; taps < 8; ++taps) {
        for (int32_t icon = 0; icon < 20; ++icon) {
          if (TapIcon(icon)) break;
        }
        Step(20);
      }
      Settle();
      out.hand = HandIcons();
      for (const engine::ScreenStack::Entry& e : engine::ScreenStack::Shared().Entries()) out.screens.push_back(e.name);
      scene->SetFocus(false);
      Step(2);
      out.log = Lines(log.Text());
    }
    for (const QIV::Services::ServiceRecord& r : sdkSink->Records()) {
      std::string line = std::to_string(r.timeMs) + " " + QIV::Services::ServiceLabel(r.service) + " " + r.type + " " +
                         r.name;
      for (const auto& [key, value] : r.params) line += " " + key + "=" + Text(value);
      out.records.push_back(line);
    }
    for (const engine::StoredEntry& e : store.Settings().All()) {
      out.stored.push_back(e.key + "=" + std::to_string(e.intValue) + "/" + std::to_string(e.floatValue) + "/" +
                           e.stringValue);
    }
    scene.reset();
    play.reset();
    return out;
  }
};

TEST_F(ProcessStateTest, AResetProcessPlaysASessionAsAFreshOneDoes) {
  const Outcome fresh = PlaySession();
  engine::ResetProcessState();
  const Outcome again = PlaySession();
  // The session reached what it is meant to cover.
  ASSERT_FALSE(fresh.records.empty());
  ASSERT_FALSE(fresh.stored.empty());
  ASSERT_FALSE(fresh.hand.empty());
  EXPECT_NE(std::find_if(fresh.log.begin(), fresh.log.end(),
                         [](const std::string& l) { return l.find("outside 0 ..") != std::string::npos; }),
            fresh.log.end());
  EXPECT_EQ(Difference(fresh.log, again.log), "");
  EXPECT_EQ(Difference(fresh.records, again.records), "");
  EXPECT_EQ(Difference(fresh.stored, again.stored), "");
  EXPECT_EQ(again.hand, fresh.hand);
  EXPECT_EQ(again.screens, fresh.screens);
}

}  // namespace
}  // namespace game::testing
