// The remote-configuration service against the loopback server: answers, failures, the time-out,
// the cache, and a fetch abandoned when the service goes.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>


#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/support/Process.h"
#include "app/tools/RemoteConfigServer.h"
#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/services/DocumentRemoteConfigService.h"
#include "sdk/services/HttpRequest.h"
#include "engine/support/ScratchDir.h"

using QIV::Services::DocumentRemoteConfigService;
using QIV::Services::RemoteFetchInfo;
using QIV::Services::RemoteTask;
using tilestack::RemoteConfigServer;
using tilestack::testing::ScratchDir;

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds since the epoch: 1'773'144'000 seconds are 20522 whole days and 43200 seconds,
// which is twelve o'clock UTC.
constexpr int64_t NOON = 1'773'144'000'000;

// Gives each test a fixed wall clock, an empty main-thread queue and one scratch directory. That
// directory is both what the servers serve and where the services keep cache.json, so a second
// service in the same test starts from what the first one stored.
class RemoteFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Shared().Clear();
    engine::EpochClock::Set(NOON);
    ScratchDir::Write(dir / "remote-config.json", R"({"a":"1"})");
  }
  // The queue is shared by the whole process. A completion left in it would run during a later
  // test, with references to locals that are gone.
  void TearDown() override {
    engine::MainThreadQueue::Shared().Clear();
    engine::EpochClock::Reset();
  }
  // Port 0 lets the system pick a free port, which Url() then reads back from the server. A status
  // of 0 means ordinary answers, any other is forced on them. EXPECT is used because gtest's
  // ASSERT macros cannot return from a function with a result.
  std::unique_ptr<RemoteConfigServer> Serve(double delay = 0, int status = 0) {
    auto server = std::make_unique<RemoteConfigServer>(RemoteConfigServer::Settings{dir.Path().string(), 0, delay, status});
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    return server;
  }
  static std::string Url(const RemoteConfigServer& s, const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(s.Port()) + path;
  }
  std::unique_ptr<DocumentRemoteConfigService> Service(const std::string& source, int64_t timeoutMs = 0) {
    auto service = std::make_unique<DocumentRemoteConfigService>(source, (dir / "cache.json").string(), nullptr);
    // Answers stay fresh for 900'000 ms, fifteen minutes. A time-out of 0 leaves the service's own
    // default in force.
    service->SetConfigSettings({900'000, timeoutMs});
    // The served document has only "a", as "1", so "a" shows whether an answer took effect and "b"
    // shows the fallback to a default.
    service->SetDefaultsAsync({{"a", "0"}, {"b", "2"}}, nullptr);
    return service;
  }
  // Fetches and waits (draining the main-thread queue) for the completion.
  static std::optional<RemoteTask> Fetch(DocumentRemoteConfigService& service, double waitSeconds = 10) {
    std::optional<RemoteTask> got;
    service.FetchAsync([&got](RemoteTask t) { got = t; });
    // The deadline runs on the steady clock, since the epoch clock stands still during a test. If
    // it passes, the result is empty, so callers assert on it before reading it.
    const auto until = Clock::now() + std::chrono::duration<double>(waitSeconds);
    while (!got && Clock::now() < until) {
      engine::MainThreadQueue::Shared().Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }
  static bool Activate(DocumentRemoteConfigService& service) {
    bool changed = false;
    // There is one drain and no waiting here, so false covers both "nothing changed" and "no
    // completion came".
    service.ActivateAsync([&changed](RemoteTask, bool c) { changed = c; });
    engine::MainThreadQueue::Shared().Drain();
    return changed;
  }

  ScratchDir dir;
};

TEST_F(RemoteFetch, AnAnswerIsActivatedOverTheDefaultsAndLaterFetchesWithinTheIntervalUseTheCache) {
  auto server = Serve();
  {
    // The inner scope ends this service before the next one is made, so only cache.json connects
    // the two.
    auto service = Service(Url(*server));
    const auto task = Fetch(*service);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->outcome, RemoteTask::Outcome::Completed);
    EXPECT_EQ(service->Info().status, RemoteFetchInfo::Status::Success);
    EXPECT_EQ(service->GetString("a"), "0");  // fetched, not yet active
    EXPECT_TRUE(Activate(*service));
    EXPECT_EQ(service->GetString("a"), "1");
    EXPECT_EQ(service->GetString("b"), "2");  // the default where the server says nothing
  }
  EXPECT_EQ(server->Requests(), 1);

  // The next start, ten minutes on: what was active comes back at once, and the fetch asks no one.
  engine::EpochClock::Set(NOON + 600'000);
  auto again = Service(Url(*server));
  EXPECT_EQ(again->GetString("a"), "1");
  // 600'000 ms is inside the 900'000 ms interval: the fetch succeeds, yet the server's count stays
  // at 1.
  ASSERT_TRUE(Fetch(*again));
  EXPECT_EQ(again->Info().status, RemoteFetchInfo::Status::Success);
  EXPECT_FALSE(Activate(*again));
  EXPECT_EQ(server->Requests(), 1);

  // Past the interval the server is asked again.
  engine::EpochClock::Set(NOON + 901'000);
  // The interval counts from the real request at NOON: 901'000 is past 900'000. Had the cached
  // fetch restarted it, only 301'000 ms would have gone by and no request would be made.
  ASSERT_TRUE(Fetch(*again));
  EXPECT_EQ(server->Requests(), 2);
}

TEST_F(RemoteFetch, FailuresAreSaidOnceWithTheirReasonAndLeaveTheValuesAsTheyWere) {
  ScratchDir::Write(dir / "nested.json", R"({"a":{"b":"c"}})");
  // The value alone is 1100 * 1024 = 1'126'400 characters, in JSON that is otherwise well formed,
  // so size is what gets it refused.
  ScratchDir::Write(dir / "large.json", "{\"a\":\"" + std::string(1100 * 1024, 'x') + "\"}");
  auto ok = Serve();
  auto failing = Serve(0, 503);
  int closedPort = 0;
  {
    // This server lives just long enough to learn a port number. Once it is gone nobody listens
    // there, and connecting fails.
    auto gone = Serve();
    closedPort = gone->Port();
  }
  struct Case {
    std::string source;
    const char* reason;
  };
  const Case cases[] = {
      {Url(*failing), "Error"},
      {Url(*ok, "/missing.json"), "Error"},
      {Url(*ok, "/nested.json"), "InvalidDocument"},
      {Url(*ok, "/large.json"), "InvalidDocument"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "Error"},
      {(dir / "no-such-file.json").string(), "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // A new capture for each case starts the count at zero, and it is in place before the service
    // so that warnings from its construction count too.
    engine::LogCapture log;
    // All cases share one cache file and a clock that does not move, so a failure must neither
    // store values nor pass for a recent fetch, or the next case would go wrong.
    auto service = Service(c.source);
    const auto task = Fetch(*service);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->outcome, RemoteTask::Outcome::Failed);
    EXPECT_FALSE(task->error.empty());
    EXPECT_EQ(service->Info().status, RemoteFetchInfo::Status::Failure);
    EXPECT_EQ(service->Info().failureReason, c.reason);
    EXPECT_FALSE(Activate(*service));
    EXPECT_EQ(service->GetString("a"), "0");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
  }
}

TEST_F(RemoteFetch, ASlowServerTimesOutAndAPendingFetchIsAbandonedAtOnceWithTheService) {
  // The delay is far longer than every limit below, so no check here can pass because the server
  // answered.
  auto slow = Serve(30);
  {
    engine::LogCapture log;
    auto service = Service(Url(*slow), 300);
    const auto start = Clock::now();
    const auto task = Fetch(*service, 5);
    ASSERT_TRUE(task);
    // The bound leaves generous room above the 300 ms time-out for a busy machine.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(service->Info().failureReason, "Timeout");
  }
  bool completed = false;
  auto service = Service(Url(*slow));  // the 60 s default
  service->FetchAsync([&completed](RemoteTask) { completed = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the request is out, waiting
  const auto start = Clock::now();
  // Destroying the service has to break off the waiting request. Waiting for it to end by itself
  // would overrun the 500 ms allowed below.
  service.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  // Draining after the service is gone shows that no completion was left behind in the queue.
  engine::MainThreadQueue::Shared().Drain();
  EXPECT_FALSE(completed);
}

}  // namespace

namespace {

// The program itself: the first start activates and says so, a later one with other values says
// they changed, and a server that is down is told once while the game plays on.
TEST(RemoteConfigProgram, TheGameFetchesActivatesAndReportsOnEachStart) {
  // One data directory serves all the runs, so each start sees the cache and the event log of
  // those before it.
  testsupport::TempDir data;
  ScratchDir values;
  ScratchDir::Write(values / "remote-config.json", R"({"ads_mediator":"MAX"})");
  RemoteConfigServer server({values.Path().string(), 0, 0, 0});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  // Enough frames for the fetch's answer to come back before the run ends (headless frames take
  // no time of their own, and the first request also loads the HTTP library).
  auto run = [&](const std::string& source) {
    return testsupport::RunProgram({TILESTACK_BINARY, "--headless", "--frames", "600", "--country", "US", "--data-dir",
                                    data.path(), "--remote-config", source});
  };
  // Reads the event log back through the program's own events command. No matching event gives
  // empty output, which the check on the later start relies on.
  auto events = [&](const char* name) {
    return testsupport::RunProgram({TILESTACK_BINARY, "events", "--data-dir", data.path(), "--service", "analytics",
                                    "--name", name})
        .output;
  };
  ASSERT_EQ(run(url).status, 0);
  EXPECT_NE(events("cRemoteConfigLoadedFirst").find("cRequestNumSinceLaunch=1"), std::string::npos);

  // A start within the interval asks no one; one after it (the cached fetch made old) does.
  ASSERT_EQ(run(url).status, 0);
  EXPECT_EQ(server.Requests(), 1);
  ScratchDir::Write(values / "remote-config.json", R"({"ads_mediator":"OTHER"})");
  const std::string cache = data.path() + "/remote-config-cache.json";
  auto age = [&cache] {
    nlohmann::json record = nlohmann::json::parse(ScratchDir::Read(cache));
    // The game is another process with its own clock, so EpochClock::Set cannot age its cache.
    // Rewriting the stored time can, and the cached values stay as they were.
    record["fetchedAt"] = 1;
    ScratchDir::Write(cache, record.dump());
  };
  age();
  const auto later = run(url);
  ASSERT_EQ(later.status, 0);
  EXPECT_EQ(server.Requests(), 2) << later.output;
  EXPECT_NE(events("cRemoteConfigLoadedNotFirst"), "");

  server.Stop();
  // Without this the recent fetch would still count as fresh, and the run would never notice that
  // the server is down.
  age();
  const auto down = run(url);
  EXPECT_EQ(down.status, 0);
  size_t said = 0;
  // Counts every occurrence by searching on from one past the last hit, so a message repeated on
  // each try would show.
  for (size_t at = down.output.find("remote configuration from"); at != std::string::npos;
       at = down.output.find("remote configuration from", at + 1)) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << down.output;
}

}  // namespace

namespace {

TEST(RemoteConfigTool, ServesOnLoopbackUntilInterruptedAndRefusesBadArguments) {
  ScratchDir values;
  ScratchDir::Write(values / "remote-config.json", R"({"k":"v"})");
  testsupport::Child serve({TILESTACK_BINARY, "remote-config", "serve", values.Path().string(), "--port", "0",
                            "--status", "503"},
                           {});
  ASSERT_TRUE(serve.started());
  std::string line;
  // With port 0 the address is known only from the first line the tool prints, so that line is
  // read before any request.
  ASSERT_TRUE(serve.ReadLine(line, 10)) << serve.AllOutput();
  const size_t at = line.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << line;
  const std::string url = line.substr(at, line.find('/', at + 7) + 1 - at);
  QIV::Services::HttpRequest request(url, 5000, 1024);
  const QIV::Services::HttpRequest::Result r = request.Run();
  EXPECT_EQ(r.outcome, QIV::Services::HttpRequest::Outcome::HttpError);
  EXPECT_EQ(r.status, 503);
  ASSERT_TRUE(serve.ReadLine(line, 10));
  // The whole line is compared, so a change to the wording of the request log has to be made here
  // too.
  EXPECT_EQ(line, "GET / HTTP/1.1 -> 503, 9 bytes");
  serve.Signal(SIGINT);
  // A status of 0 means the tool caught the interrupt and ended in order, instead of being killed
  // by it.
  EXPECT_EQ(serve.Wait(10), 0);

  // The first entry spells out its type so the compiler can deduce the list's element type; the
  // bare braces after it follow. The values lie just outside what is allowed: ports end at 65535
  // and HTTP statuses start at 100.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"remote-config"}, {"remote-config", "serve"}, {"remote-config", "listen", "x"},
        {"remote-config", "serve", values.Path().string(), "--port", "70000"},
        {"remote-config", "serve", values.Path().string(), "--status", "99"},
        {"remote-config", "serve", values.Path().string(), "--delay", "-1"}}) {
    std::vector<std::string> argv = {TILESTACK_BINARY};
    argv.insert(argv.end(), bad.begin(), bad.end());
    EXPECT_EQ(testsupport::RunProgram(argv).status, 2) << bad.back();
  }
  // These arguments are well formed and only the directory is missing, hence 1 and not the 2 of a
  // usage error.
  EXPECT_EQ(testsupport::RunProgram({TILESTACK_BINARY, "remote-config", "serve", "/nonexistent/dir"}).status, 1);
}

}  // namespace

namespace {
// One raw request to the server and its status line.
std::string StatusOf(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return reply.substr(0, reply.find("\r\n"));
}
}  // namespace

TEST_F(RemoteFetch, TheServerAnswersOddRequestsAndServesOnlyRegularFilesInsideItsDirectory) {
  ScratchDir elsewhere;
  ScratchDir::Write(elsewhere / "secret", R"({"secret":"1"})");
  std::filesystem::create_symlink(elsewhere / "secret", dir / "linked.json");
  std::filesystem::create_directory(dir / "sub.json");
  ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  auto server = Serve();
  const struct {
    const char* request;
    const char* status;
  } cases[] = {
      {"GET  HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET \r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /linked.json HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /sub.json HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /pipe.json HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK"},  // still serving everyone after the others
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(server->Port(), c.request), c.status) << c.request;
}
