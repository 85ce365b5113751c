// The ad pieces on the main thread:
//   BM_AdStateEventParams  the parameters of one ad-state event: the common analytics parameters,
//                          the game's own, the placement's entries, counters and four times.
//                                                                          target p50 <= 50 us
//   BM_AdLayerFrame        headless frames of the real play scene with the ad layer up: a rewarded
//                          card counting down over a banner, with the simulated network pumped.
//                          Reports the whole frame and the layer's own share.  target: no frame
//                          over 4 ms
// Each reports p50/p99 and max over every sample as counters.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/AudioBackend.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/hooks/QIVUniques.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/ads/AdLayer.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Helpers::EventParams;
using QIV::Helpers::QIVAdalytics;

// Filled by main before the benchmarks run; the play scene needs it when it is built.
engine::FontId gIconFont = 0;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// This thread's CPU time: a frame's own work, apart from the time a busy machine takes it away.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  // Both parts are brought to milliseconds: 2 s and 500,000,000 ns give 2500.
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Sorts the caller's samples in place, so anything that depends on their order must be worked out
// before the call. With no samples no counters are set.
void Report(benchmark::State& state, std::vector<double>& samples, const char* unit) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    // Takes an actual sample without interpolating: with 3000 samples p99 is the one at index
    // 2970. The clamp keeps a q of 1 inside the vector.
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * static_cast<double>(samples.size())))];
  };
  state.counters[std::string("p50_") + unit] = at(0.50);
  state.counters[std::string("p99_") + unit] = at(0.99);
  state.counters[std::string("max_") + unit] = samples.back();
}

void BM_AdStateEventParams(benchmark::State& state) {
  engine::ResetProcessState();
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  QIV::Services::MemoryEventSink* sink = nullptr;
  QIV::Services::SdkServices::Use(QIV::Services::MakeMemoryServices(sink));
  engine::Scene scene;
  auto& uniques = scene.CreateObject("QIVUniques").AddComponent<game::QIVUniques>();
  QIV::Helpers::QIVUniquesBridge::Init(&uniques);
  QIV::Helpers::QIVAnalytics::Shared().Init();
  QIVAdalytics::UseSampleDraw([] { return 1; });
  QIVAdalytics& a = QIVAdalytics::Shared();
  a.Init();
  // A placement record as the ad helper keeps one: the skeleton, the states and the times.
  QIVAdalytics::PlacementStates states;
  EventParams& p = states["test-desktop-interstitial-newgame"];
  p.Set("cMediatorPlacementId", std::string("test-desktop-interstitial-newgame"));
  p.Set("cShortName", std::string("NG"));
  p.Set("cState", std::string("load_success"));
  p.Set("cNotes", std::string("none"));
  p.Set("cReqOrigin", std::string("cold_launch_prefetch"));
  p.Set("cNetworkAdUnitId", std::string("test-desktop-interstitial-newgame"));
  p.Set("cReqAttemptSinceLastImp", int32_t{2});
  for (const char* t : {"_lastPostImpFirstAttemptMillis", "_lastPostShouldShowFirstAttemptMillis", "_lastReqMillis",
                        "_lastImpStartMillis"}) {
    p.Set(t, int64_t{1'766'000'000'000});
  }
  p.Set("_justRegisteredImpression", false);
  p.Set("_justRegisteredShouldShow", false);
  a.UsePlacementStates(&states);
  for (const char* e : {"req", "load", "imp"}) a.LogGeneralAdDataEvent(e, "full");
  a.SendAdStateEvent("cAdShouldShow", "test-desktop-interstitial-newgame");
  std::vector<double> us;
  us.reserve(100000);
  size_t entries = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    EventParams built = a.AdStateEventParams("test-desktop-interstitial-newgame");
    us.push_back(Us(Clock::now() - t0));
    entries = built.size();
    benchmark::DoNotOptimize(built);
  }
  state.counters["parameters"] = static_cast<double>(entries);
  Report(state, us, "us");
  engine::ResetProcessState();
}
BENCHMARK(BM_AdStateEventParams)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_AdLayerFrame(benchmark::State& state) {
  engine::ResetProcessState();
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  engine::Scene scene;
  game::PlaySceneOptions options;
  options.iconFont = gIconFont;
  options.sound = false;
  auto play = game::PlayScene::Build(scene, options);
  std::string error;
  auto config = QIV::Services::AdNetworkConfig::Parse(
      R"({"init": {"latencyMs": 0}, "networks": [{"name": "AppLovin", "revenue": [0.001, 0.02]}],
          "rewarded": {"loadLatencyMs": 0, "durationS": 3600}, "banner": {"loadLatencyMs": 0, "refreshS": 1}})",
      "bench", error);
  if (!config) std::abort();
  auto clock = std::make_shared<int64_t>(0);
  QIV::Services::SimulatedAdNetwork::Environment env;
  env.nowMs = [clock] { return *clock; };
  auto owned = std::make_unique<QIV::Services::SimulatedAdNetwork>(*config, env);
  QIV::Services::SimulatedAdNetwork* net = owned.get();
  QIV::Services::AdServices::Use(std::move(owned), nullptr);
  auto& layer = scene.CreateObject("AdLayer").AddComponent<QIV::Services::AdLayer>();
  layer.clock = clock;
  net->InitializeSdk("key");
  for (int i = 0; i < 150; ++i) scene.Frame(1.0 / 60);  // the board pops in
  net->CreateBanner("banner", QIV::Services::AdMediationService::BannerPreset::BottomCenter);
  net->StartBannerAutoRefresh("banner");
  net->ShowBanner("banner");
  net->LoadRewardedAd("rewarded");
  for (int i = 0; i < 5; ++i) scene.Frame(1.0 / 60);
  net->ShowRewardedAd("rewarded");
  engine::DrawList list;
  std::vector<double> frameMs, frameCpuMs, layerMs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuMs();
    scene.Frame(1.0 / 60);
    list.Clear();
    scene.CollectDraws(list);
    list.Sort();
    frameMs.push_back(Us(Clock::now() - t0) / 1000.0);
    frameCpuMs.push_back(ThreadCpuMs() - c0);
    const auto t1 = Clock::now();
    layer.Step();  // the layer's own work, once more on its own
    layerMs.push_back(Us(Clock::now() - t1) / 1000.0);
  }
  if (!net->Showing()) state.SkipWithError("the card was not up");
  state.counters["slowest_frame_index"] =
      static_cast<double>(std::max_element(frameCpuMs.begin(), frameCpuMs.end()) - frameCpuMs.begin());
  Report(state, frameMs, "frame_ms");
  Report(state, frameCpuMs, "frame_cpu_ms");
  Report(state, layerMs, "layer_ms");
  play.reset();
  QIV::Services::AdServices::Reset();
  engine::ResetProcessState();
}
BENCHMARK(BM_AdLayerFrame)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace

// The library takes its own flags out of argv first, and whatever is left over is an error. The
// benchmarks are only registered before main and run near its end, so the font and the silent
// audio backend are in place by then. Failing to load the fonts ends the program before anything
// is measured.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  if (!tilestack::LoadFonts(gIconFont)) return 1;
  engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
