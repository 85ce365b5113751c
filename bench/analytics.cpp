// SendEvent on the main thread with every common parameter and thirteen game parameters, the
// local services writing events.jsonl on their worker; and frame times while a burst of 10,000
// events goes out (100 per frame) and while 1,000 waiting events are released in one frame.
//   targets: SendEvent median <= 20 us; no frame of the burst over 4 ms
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/LocalAnalyticsService.h"
#include "sdk/services/SdkServices.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Helpers::EventParams;
using QIV::Helpers::QIVAnalytics;

// The game's thirteen parameters, as the hooks give them.
class GameHooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  EventParams UniqueAnalyticsEventParams() override {
    EventParams p;
    for (const char* name : {"cDaysActiveWins", "cLTGamesWon", "cLTGamesStarted", "cSeshGamesWon", "cSeshGamesStarted",
                             "cGameTime", "cCurrentMatches", "cHandCount", "cCurrentLevel", "cCollectionSize",
                             "cTileVariance", "cLTRewardedAds", "cColorPalette"}) {
      p.Set(name, int32_t{7});
    }
    return p;
  }
};

struct Setup {
  std::filesystem::path dir;
  GameHooks hooks;
  Setup() {
    engine::Log::SetLevel(engine::LogLevel::Off);
    std::string pattern = (std::filesystem::temp_directory_path() / "tilestack-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    QIV::Services::SdkServices::Use(QIV::Services::MakeLocalServices(dir.string(), "bench-device"));
    QIV::Helpers::QIVUniquesBridge::Init(&hooks);
    QIVAnalytics& a = QIVAnalytics::Shared();
    a.Init();
    a.MakeAndSetIdsAndGroups();
    a.Data.installTimestamp = 1'700'000'000'000;
    a.Data.previousSeshEndTimestamp = 1'700'000'000'000;
    QIVAnalytics::Sources s;
    s.coldLaunchSession = [] { return true; };
    s.secSinceActive = [] { return *engine::Decimal::Parse("12.5"); };
    s.mediator = [] { return std::string("APPLOVIN"); };
    a.SetSources(s);
  }
  ~Setup() {
    QIV::Helpers::QIVUniquesBridge::Reset();
    QIVAnalytics::Reset();
    QIV::Services::SdkServices::Reset();
    QIV::Saving::QIVSave::Reset();
    std::filesystem::remove_all(dir);
  }
};

// This thread's CPU time: a frame's own work, apart from the time a busy machine takes it away.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Times each SendEvent and reports the percentiles the target names.
void TimeSendEvent(benchmark::State& state) {
  QIVAnalytics& a = QIVAnalytics::Shared();
  std::vector<double> us;
  us.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    a.SendEvent("cGameWon");
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  state.counters["median_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = Percentile(us, 0.99);
  QIV::Services::SdkServices::Sink()->Flush();
}

void BM_SendEvent(benchmark::State& state) {
  Setup setup;
  TimeSendEvent(state);
}
BENCHMARK(BM_SendEvent)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The same with the game's own hooks, which read the level, hand and board as they are.
void BM_SendEventGameHooks(benchmark::State& state) {
  Setup setup;
  QIV::Helpers::QIVUniquesBridge::Reset();
  engine::Scene scene;
  auto& uniques = scene.CreateObject("QIVUniques").AddComponent<game::QIVUniques>();
  QIV::Helpers::QIVUniquesBridge::Init(&uniques);
  TimeSendEvent(state);
  QIV::Helpers::QIVUniquesBridge::Reset();
}
BENCHMARK(BM_SendEventGameHooks)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// 10,000 events in 100 frames of 100, while the worker writes them: the slowest frame.
void BM_BurstFrames(benchmark::State& state) {
  Setup setup;
  QIVAnalytics& a = QIVAnalytics::Shared();
  for (auto _ : state) {
    double worst = 0, worstCpu = 0;
    std::vector<double> frames;
    for (int frame = 0; frame < 100; ++frame) {
      const auto t0 = Clock::now();
      const double c0 = ThreadCpuMs();
      for (int i = 0; i < 100; ++i) a.SendEvent("cBurst");
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      frames.push_back(ms);
      worst = std::max(worst, ms);
      worstCpu = std::max(worstCpu, ThreadCpuMs() - c0);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["median_frame_ms"] = Percentile(frames, 0.5);
    state.counters["worst_frame_cpu_ms"] = worstCpu;
    state.PauseTiming();
    QIV::Services::SdkServices::Sink()->Flush();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BurstFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

// The analytics service becomes ready with the queue full: the frame that releases it.
void BM_ReleaseWaiting(benchmark::State& state) {
  Setup setup;
  QIVAnalytics& a = QIVAnalytics::Shared();
  auto* service = static_cast<QIV::Services::LocalAnalyticsService*>(QIV::Services::SdkServices::Analytics());
  for (auto _ : state) {
    state.PauseTiming();
    service->SetReady(false);
    for (size_t i = 0; i < QIVAnalytics::MAX_WAITING; ++i) a.SendEvent("cWaiting");
    service->SetReady(true);
    state.ResumeTiming();
    a.Pump();
  }
}
BENCHMARK(BM_ReleaseWaiting)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
