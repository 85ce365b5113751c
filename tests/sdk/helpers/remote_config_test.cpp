#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/DocumentRemoteConfigService.h"
#include "engine/support/ScratchDir.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVRemoteConfig;
using QIV::Services::DocumentRemoteConfigService;
using QIV::Services::RecordValue;
using QIV::Services::ServiceName;
using tilestack::testing::ScratchDir;

namespace {

// A service whose fetch never completes: the in-progress guard is all that stands.
class SilentService : public QIV::Services::RemoteConfigService {
 public:
  // Counts the fetches that really reach the service, to compare with the helper's own count of
  // requests.
  int fetches = 0;
  void SetConfigSettings(const QIV::Services::RemoteConfigSettings&) override {}
  void SetDefaultsAsync(std::map<std::string, std::string>, std::function<void(QIV::Services::RemoteTask)>) override {}
  // Drops the callback, so the helper sees a request that stays open.
  void FetchAsync(std::function<void(QIV::Services::RemoteTask)>) override { ++fetches; }
  QIV::Services::RemoteFetchInfo Info() const override { return {}; }
  void ActivateAsync(std::function<void(QIV::Services::RemoteTask, bool)>) override {}
  std::string GetString(const std::string&) const override { return {}; }
};

// Plays the game's side of the bridge: it counts the activation notices and supplies one parameter
// for the helper to add to its events.
class Hooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  int activated = 0;
  void RemoteControlFetchedAndActivated() override { ++activated; }
  QIV::Helpers::EventParams UniqueAdalytics2EventParams() override {
    QIV::Helpers::EventParams p;
    // An integer on purpose: Param reports it as "(not text)", which is enough to show that it
    // arrived.
    p.Set("cLTGamesWon", int32_t{4});
    return p;
  }
};

class RemoteConfig : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::MainThreadQueue::Shared().Clear();
    QIVRemoteConfig::Reset();
    QIV::Helpers::QIVUniquesBridge::Init(&hooks);
    QIVAnalytics::Shared().Init();
  }
  void TearDown() override {
    QIVRemoteConfig::Reset();
    engine::MainThreadQueue::Shared().Clear();
    SdkFixture::TearDown();
  }
  // A new process on the same store and data directory, its service reading `document`.
  void Launch(const std::string& document) {
    ScratchDir::Write(dir / "values.json", document);
    QIVRemoteConfig::Reset();
    auto set = QIV::Services::MakeMemoryServices(sink, true);
    set.remoteConfig = std::make_unique<DocumentRemoteConfigService>((dir / "values.json").string(),
                                                                     (dir / "cache.json").string(), set.sink.get());
    QIV::Services::SdkServices::Use(std::move(set));
    QIV::Helpers::QIVUniquesBridge::Reset();
    QIV::Helpers::QIVUniquesBridge::Init(&hooks);
    QIVRemoteConfig& rc = QIVRemoteConfig::Shared();
    rc.Init();
    rc.delFetchAndActivateComplete = [this] { ++completions; };
    rc.InitRemoteConfig({{"ads_mediator", "APPLOVIN"}});
    // The file is read on a worker: drain until the activation has run.
    // A failed fetch never activates, so the loop also ends once the failure event is out.
    for (int i = 0; i < 400 && completions == before; ++i) {
      engine::MainThreadQueue::Shared().Drain();
      if (sink->Count(ServiceName::Analytics, "event", "cRemoteConfigFailedToLoad") > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    engine::MainThreadQueue::Shared().Drain();
    before = completions;
  }
  int Events(ServiceName s, const std::string& name) { return sink->Count(s, "event", name); }
  std::string Param(const std::string& event, const std::string& name) {
    for (const auto& r : sink->Find(ServiceName::Analytics, "event", event)) {
      for (const auto& [k, v] : r.params) {
        if (k == name) return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "(not text)";
      }
    }
    return "(none)";
  }

  ScratchDir dir;
  Hooks hooks;
  int completions = 0, before = 0;
};

TEST_F(RemoteConfig, TheFirstActivationOnAnInstallIsFirstAndLaterChangingOnesAreNot) {
  Launch(R"({"ads_mediator":"MAX"})");
  EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigLoadedFirst"), 1);
  EXPECT_EQ(Events(ServiceName::Attribution, "cRemoteConfigLoadedFirst"), 1);
  EXPECT_EQ(Events(ServiceName::Analytics, "cFOVRemoteConfigLoaded"), 1);
  EXPECT_EQ(Param("cRemoteConfigLoadedFirst", "cLTGamesWon"), "(not text)");  // the hooks' parameters ride along
  // This stored flag makes the next launch count as not first.
  EXPECT_TRUE(QIV::Saving::QIVSave::LoadBool(QIVRemoteConfig::HAS_LOADED_BEFORE_KEY, false));
  EXPECT_EQ(hooks.activated, 1);
  // The fetched value has replaced the default APPLOVIN passed in by Launch.
  EXPECT_EQ(QIV::Services::SdkServices::RemoteConfig()->GetString("ads_mediator"), "MAX");

  // Later, past the minimum interval, with new values: not first; once per version stays once.
  engine::EpochClock::Set(NOON + DAY);
  Launch(R"({"ads_mediator":"OTHER"})");
  EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigLoadedNotFirst"), 1);
  EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigLoadedFirst"), 0);
  EXPECT_EQ(Events(ServiceName::Analytics, "cFOVRemoteConfigLoaded"), 0);
  EXPECT_EQ(hooks.activated, 2);

  // The same values again: activated before, no event, the hooks still told.
  engine::EpochClock::Set(NOON + 2 * DAY);
  Launch(R"({"ads_mediator":"OTHER"})");
  EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigLoadedNotFirst"), 0);
  EXPECT_EQ(hooks.activated, 3);
  // Each of the three launches completed, including the last one, whose values had not changed.
  EXPECT_EQ(completions, 3);
}

TEST_F(RemoteConfig, ABadDocumentIsAFailedFetchWithItsReasonAndTheDefaultsStand) {
  // In order: a nested object as value, an array instead of an object, a number as value, plain
  // text, and an object without its closing brace.
  const char* bad[] = {R"({"a":{"b":"c"}})", R"(["a"])", R"({"a":1})", "not json", R"({"a":"b")"};
  for (const char* doc : bad) {
    SCOPED_TRACE(doc);
    engine::LogCapture log;
    // Moves on a day from the present time in each round, so the minimum interval between fetches
    // never holds one back.
    engine::EpochClock::Set(engine::EpochClock::NowMillis() + DAY);
    Launch(doc);
    EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigFailedToLoad"), 1);
    EXPECT_EQ(Events(ServiceName::Attribution, "cRemoteConfigFailedToLoad"), 1);
    EXPECT_EQ(Param("cRemoteConfigFailedToLoad", "cDetails"), "LastFetchStatus.Failure: InvalidDocument");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
    EXPECT_EQ(QIV::Services::SdkServices::RemoteConfig()->GetString("ads_mediator"), "APPLOVIN");
  }
  // Checked after the loop, so these totals cover all five documents.
  EXPECT_EQ(hooks.activated, 0);
  EXPECT_EQ(completions, 0);  // no activation was attempted
}

TEST_F(RemoteConfig, AFetchStillRunningAfterFiveSecondsIsNotStartedAgainButAfterElevenItIs) {
  auto set = QIV::Services::MakeMemoryServices(sink, true);
  auto silent = std::make_unique<SilentService>();
  // Taken before ownership moves into the service set; the pointer stays good as long as that set
  // is in use.
  SilentService* service = silent.get();
  set.remoteConfig = std::move(silent);
  QIV::Services::SdkServices::Use(std::move(set));
  QIVRemoteConfig& rc = QIVRemoteConfig::Shared();
  rc.Init();
  rc.InitRemoteConfig({{"ads_mediator", "APPLOVIN"}});
  EXPECT_EQ(service->fetches, 1);
  // After 5 seconds the first request still counts as running, so the call is ignored and requests
  // stays at 1. After 11 seconds it is given up and a second one starts, so the limit lies between
  // the two.
  engine::EpochClock::Set(NOON + 5'000);
  rc.FetchAndActivateServerValues();
  EXPECT_EQ(rc.requests, 1);
  engine::EpochClock::Set(NOON + 11'000);
  rc.FetchAndActivateServerValues();
  EXPECT_EQ(rc.requests, 2);
  EXPECT_EQ(service->fetches, 2);
}

TEST_F(RemoteConfig, ACompletionForAHelperThatIsGoneIsDropped) {
  ScratchDir::Write(dir / "values.json", R"({"ads_mediator":"MAX"})");
  auto set = QIV::Services::MakeMemoryServices(sink, true);
  set.remoteConfig = std::make_unique<DocumentRemoteConfigService>((dir / "values.json").string(), "", nullptr);
  QIV::Services::SdkServices::Use(std::move(set));
  QIVRemoteConfig::Shared().Init();
  QIVRemoteConfig::Shared().InitRemoteConfig({{"ads_mediator", "APPLOVIN"}});
  QIVRemoteConfig::Reset();
  QIVRemoteConfig::Shared().delFetchAndActivateComplete = [this] { ++completions; };
  for (int i = 0; i < 100; ++i) {
    engine::MainThreadQueue::Shared().Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Events(ServiceName::Analytics, "cRemoteConfigLoadedFirst"), 0);
}

}  // namespace
