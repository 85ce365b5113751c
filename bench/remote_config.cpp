// What remote configuration costs the main thread when its server cannot be reached: creating the
// service, handing over the defaults and starting the fetch (the network waits on a worker), and
// abandoning the pending fetch when the service goes at exit.
//   target: the first frame no more than 5 ms later than without remote configuration
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/services/DocumentRemoteConfigService.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Services::DocumentRemoteConfigService;

// An address that is routed nowhere, so a connection attempt hangs until the time-out.
constexpr const char* BLACKHOLE = "http://10.255.255.1/";

void BM_StartFetchUnreachable(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  double abandonUs = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto service = std::make_unique<DocumentRemoteConfigService>(BLACKHOLE, "", nullptr);
    service->SetDefaultsAsync({{"ads_mediator", "APPLOVIN"}}, nullptr);
    service->FetchAsync(nullptr);
    state.PauseTiming();
    const auto t0 = Clock::now();
    service.reset();
    abandonUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    ++n;
    engine::MainThreadQueue::Shared().Clear();
    state.ResumeTiming();
  }
  state.counters["abandon_us"] = abandonUs / static_cast<double>(n);
}
BENCHMARK(BM_StartFetchUnreachable)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
