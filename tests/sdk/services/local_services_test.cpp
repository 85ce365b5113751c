#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>

#include "sdk/services/CrashBreadcrumbs.h"
#include "engine/Log.h"
#include "sdk/services/EventLogFile.h"
#include "sdk/services/KeptValues.h"
#include "sdk/services/LocalAnalyticsService.h"
#include "sdk/services/LocalAttributionService.h"
#include "sdk/services/LocalCrashReporter.h"
#include "sdk/services/MemoryEventSink.h"
#include "tests/engine/support/ScratchDir.h"
#include "tests/engine/support/TinyDisk.h"

using namespace QIV::Services;
using tilestack::testing::ScratchDir;

namespace {
// A half-written line makes the parser throw and fails the test; a missing file gives an empty
// list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}
}  // namespace

TEST(EventLogFile, WritesOneJsonLinePerRecordWithItsServiceAndRotates) {
  ScratchDir dir;
  const auto path = dir / "events.jsonl";
  {
    // Sixty records do not fit in 4096 bytes, which forces a rotation.
    EventLogFile log(path.string(), 4096);
    for (int i = 0; i < 60; ++i) {
      ServiceRecord r;
      r.timeMs = 1'773'144'000'000 + i;
      r.service = i % 2 ? ServiceName::Attribution : ServiceName::Analytics;
      r.name = "cEvent" + std::to_string(i);
      r.params.emplace_back("n", int64_t{i});
      r.params.emplace_back("none", std::monostate{});
      log.Write(std::move(r));
    }
    log.Flush();
  }
  ASSERT_TRUE(std::filesystem::exists(EventLogFile::RotatedPath(path.string())));
  // The size may pass the limit by about one record, hence the 200 bytes of slack.
  EXPECT_LT(std::filesystem::file_size(path), 4096u + 200u);
  // The rotated file holds the earlier records, so it goes first and the last line overall is
  // record 59, an odd one and so for attribution.
  auto older = Lines(EventLogFile::RotatedPath(path.string()));
  const auto newer = Lines(path);
  older.insert(older.end(), newer.begin(), newer.end());
  ASSERT_FALSE(older.empty());
  const nlohmann::json& last = older.back();
  EXPECT_EQ(last["name"], "cEvent59");
  EXPECT_EQ(last["service"], "attribution");
  EXPECT_EQ(last["type"], "event");
  EXPECT_EQ(last["params"]["n"], 59);
  EXPECT_TRUE(last["params"]["none"].is_null());
  EXPECT_EQ(last["time"], "2026-03-10T12:00:00.059Z");
}

// A record reaches the file without a flush, and the worker then sleeps instead of polling.
TEST(EventLogFile, WritesARecordUnaskedThenSleepsUntilTheNext) {
  ScratchDir dir;
  const auto path = dir / "events.jsonl";
  EventLogFile log(path.string());
  ServiceRecord r;
  r.name = "cAlone";
  log.Write(r);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  const auto written = [&] {
    std::error_code ec;
    // The error_code form is needed because the file may not exist yet, and the plain call would
    // throw.
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0;
  };
  while (!written() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(Lines(path).size(), 1u);
  // Counted only after the record is on disk. A worker that polled would wake several times in ten
  // write intervals and raise the number.
  const uint64_t wakes = log.Wakes();
  std::this_thread::sleep_for(EventLogFile::WRITE_INTERVAL * 10);
  EXPECT_EQ(log.Wakes(), wakes);
  // Shows that the sleeping worker still wakes for new work.
  r.name = "cSecond";
  log.Write(r);
  log.Flush();
  EXPECT_EQ(Lines(path).size(), 2u);
}

TEST(CrashBreadcrumbs, AFatalSignalLeavesCrashLogWithTheLastBreadcrumbsAndKeys) {
  ScratchDir dir;
  const auto crashLog = dir / "crash.log";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child starts with a copy of the parent's memory, and the totals below count on an empty
    // start.
    CrashBreadcrumbs::Reset();
    CrashBreadcrumbs::InstallHandler(crashLog.string());
    for (int i = 0; i < 300; ++i) CrashBreadcrumbs::Add("QIVLifecycle " + std::to_string(i));
    CrashBreadcrumbs::SetKey("QIV_GROUP", "3");
    CrashBreadcrumbs::SetKey("QIV_GROUP", "4");
    CrashBreadcrumbs::Add(std::string(500, 'x'));  // cut to fit, not overflowing
    raise(SIGSEGV);
    // If the signal did not end the child, this normal exit would make WIFSIGNALED false in the
    // parent.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The handler must not swallow the signal: the parent still has to see the child die of it.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const std::string text = ScratchDir::Read(crashLog);
  EXPECT_NE(text.find("signal 11"), std::string::npos) << text;
  EXPECT_NE(text.find("QIV_GROUP = 4\n"), std::string::npos);
  EXPECT_EQ(text.find("QIV_GROUP = 3"), std::string::npos);
  EXPECT_NE(text.find("QIVLifecycle 299\n"), std::string::npos);
  EXPECT_NE(text.find("QIVLifecycle 45\n"), std::string::npos);   // 256 kept: 45 .. 299 and the long one
  EXPECT_EQ(text.find("QIVLifecycle 44\n"), std::string::npos);
  // 300 numbered crumbs and the long one make 301. Keeping 256 drops the first 45, numbers 0 to
  // 44.
  EXPECT_NE(text.find("(256 of 301)"), std::string::npos);
}

TEST(CrashBreadcrumbs, TheCrashLogIsPrivateAndNeverWrittenThroughALink) {
  ScratchDir dir;
  const auto outside = dir / "outside";
  ScratchDir::Write(outside, "theirs");
  for (const bool linked : {true, false}) {
    const auto crashLog = dir / (linked ? "linked.log" : "crash.log");
    if (linked) std::filesystem::create_symlink(outside, crashLog);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      umask(0);
      CrashBreadcrumbs::Reset();
      CrashBreadcrumbs::InstallHandler(crashLog.string());
      CrashBreadcrumbs::SetKey("QIV_USER", "the player's id");
      raise(SIGSEGV);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (!linked) {
      struct stat st {};
      ASSERT_EQ(stat(crashLog.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
  EXPECT_EQ(ScratchDir::Read(outside), "theirs");
}

TEST(EventLogFile, AFullDiskIsToldOnceUntilAWriteGetsThrough) {
  tilestack::testing::TinyDisk disk(64);
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  int told = 0;
  engine::Log::SetSink([&](engine::LogLevel, std::string_view tag, std::string_view message) {
    if (tag == "EventLog" && message.find("cannot write") != std::string_view::npos) ++told;
  });
  {
    EventLogFile log((disk / "events.jsonl").string());
    ServiceRecord r;
    r.name = "cBefore";
    log.Write(r);
    log.Flush();
    disk.Fill();
    for (int i = 0; i < 200; ++i) {
      r.name = "cLost" + std::to_string(i);
      r.params.assign(1, {"pad", std::string(static_cast<size_t>(i % 7) * 10, 'p')});
      log.Write(r);
      if (i % 10 == 0) log.Flush();
    }
    log.Flush();
  }
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(told, 1);
}

TEST(LocalCrashReporter, BreadcrumbsStayInTheRingUnlessTheLogLevelIsDebug) {
  CrashBreadcrumbs::Reset();
  MemoryEventSink sink;
  LocalCrashReporter crash(sink);
  const engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Info);
  crash.Log("QIVLifecycle 60");
  EXPECT_EQ(sink.Count(ServiceName::Crash, "breadcrumb"), 0);
  engine::Log::SetLevel(engine::LogLevel::Debug);
  crash.Log("QIVLifecycle 61");
  engine::Log::SetLevel(level);
  const auto written = sink.Find(ServiceName::Crash, "breadcrumb");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].name, "QIVLifecycle 61");
  const std::string report = CrashBreadcrumbs::Report(SIGSEGV);
  EXPECT_NE(report.find("  QIVLifecycle 60\n  QIVLifecycle 61\n"), std::string::npos) << report;
  CrashBreadcrumbs::Reset();
}

// The services keep the last value of a key, a property or the user id: setting the same again is
// no news, a change (back to an earlier value too) is recorded.
TEST(LocalServices, AValueSetAgainUnchangedIsRecordedOnce) {
  using Setter = std::function<void(const std::string&)>;
  struct Case {
    const char* what;
    ServiceName service;
    const char* type;
    std::function<Setter(MemoryEventSink&)> make;
  };
  const Case cases[] = {
      {"custom key", ServiceName::Crash, "custom_key",
       [](MemoryEventSink& sink) -> Setter {
         auto crash = std::make_shared<LocalCrashReporter>(sink);
         return [crash](const std::string& v) { crash->SetCustomKey("QIV_GROUP", v); };
       }},
      {"crash user id", ServiceName::Crash, "user_id",
       [](MemoryEventSink& sink) -> Setter {
         auto crash = std::make_shared<LocalCrashReporter>(sink);
         return [crash](const std::string& v) { crash->SetUserId(v); };
       }},
      {"user property", ServiceName::Analytics, "user_property",
       [](MemoryEventSink& sink) -> Setter {
         auto analytics = std::make_shared<LocalAnalyticsService>(sink);
         return [analytics](const std::string& v) { analytics->SetUserProperty("QIV_GROUP", v); };
       }},
      {"analytics user id", ServiceName::Analytics, "user_id",
       [](MemoryEventSink& sink) -> Setter {
         auto analytics = std::make_shared<LocalAnalyticsService>(sink);
         return [analytics](const std::string& v) { analytics->SetUserId(v); };
       }},
      {"customer user id", ServiceName::Attribution, "customer_user_id",
       [](MemoryEventSink& sink) -> Setter {
         auto attribution = std::make_shared<LocalAttributionService>(sink, "device", AttributionAnswer{}, 0);
         attribution->Init("key", nullptr);
         attribution->StartSdk();  // an id set before the start waits for it
         return [attribution](const std::string& v) { attribution->SetCustomerUserId(v); };
       }},
      {"sharing filter", ServiceName::Attribution, "sharing_filter",
       [](MemoryEventSink& sink) -> Setter {
         auto attribution = std::make_shared<LocalAttributionService>(sink, "device", AttributionAnswer{}, 0);
         return [attribution](const std::string& v) { attribution->SetSharingFilter({v}); };
       }},
  };
  for (const Case& c : cases) {
    MemoryEventSink sink;
    const Setter set = c.make(sink);
    for (const char* v : {"3", "3", "4", "4", "3"}) set(v);
    const auto records = sink.Find(c.service, c.type);
    ASSERT_EQ(records.size(), 3u) << c.what;
    EXPECT_EQ(std::get<std::string>(records[1].params[0].second), "4") << c.what;
    EXPECT_EQ(std::get<std::string>(records[2].params[0].second), "3") << c.what;
  }
  CrashBreadcrumbs::Reset();
}

// A real backend keeps a key, a property and the user id from one process to the next: a later
// launch setting the value the log already holds records nothing, a changed one is recorded, and
// a kept-values file that is damaged only makes the next launch record its values again.
TEST(LocalServices, AValueRecordedByAnEarlierLaunchIsNotRecordedAgain) {
  using Setter = std::function<void(EventSink&, const std::string&)>;
  const std::pair<const char*, Setter> setters[] = {
      {"custom_key", [](EventSink& s, const std::string& v) { LocalCrashReporter(s).SetCustomKey("QIV_GROUP", v); }},
      {"crash user_id", [](EventSink& s, const std::string& v) { LocalCrashReporter(s).SetUserId(v); }},
      {"user_property",
       [](EventSink& s, const std::string& v) { LocalAnalyticsService(s).SetUserProperty("QIV_GROUP", v); }},
      {"analytics user_id", [](EventSink& s, const std::string& v) { LocalAnalyticsService(s).SetUserId(v); }},
  };
  for (const auto& [what, set] : setters) {
    ScratchDir dir;
    const auto path = dir / "events.jsonl";
    auto launch = [&](const std::string& value) {
      EventLogFile log(path.string());
      set(log, value);
    };
    launch("3");
    launch("3");
    launch("4");
    launch("4");
    std::filesystem::resize_file(KeptValues::PathBeside(path.string()), 3);  // cut short: not JSON
    launch("4");
    std::vector<std::string> values;
    for (const nlohmann::json& line : Lines(path)) values.push_back(line["params"]["value"]);
    EXPECT_EQ(values, (std::vector<std::string>{"3", "4", "4"})) << what;
  }
  CrashBreadcrumbs::Reset();
}

// A property a real backend refuses was never kept there, so the next launch sends it again.
TEST(LocalServices, ARefusedUserPropertyIsNotKeptForTheNextLaunch) {
  ScratchDir dir;
  const auto path = (dir / "events.jsonl").string();
  const std::string tooLong(LocalAnalyticsService::MAX_PROPERTY_VALUE + 1, 'x');
  for (int launch = 0; launch < 2; ++launch) {
    EventLogFile log(path);
    LocalAnalyticsService(log).SetUserProperty("QIV_GROUP", tooLong);
  }
  EXPECT_EQ(Lines(path).size(), 2u);
}
