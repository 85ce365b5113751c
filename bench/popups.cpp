// Popups over the real play scene, headless, with the game's fonts:
//   BM_LayoutThirteenButtons  one layout of a popup with a title, a two-line body and 13 buttons
//                             (two per row): what the display does every frame.   target < 0.3 ms
//   BM_ShowPopupFrames        every frame (update + draw submission + headless present) from a
//                             ShowPopup on the settled board until its show animation ends, then
//                             the hide; popups of every shape in turn.      target: no frame > 4 ms
//                             (cpu_max_ms: the same frames' own CPU time, without the moments a
//                             busy machine took the thread away)
// Each reports p50/p99 (and max) over every sample as counters; times are per sample, in ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GameBench.h"
#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/AudioBackend.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/popups/PopupDisplay.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Popups::Popup;
using QIV::Popups::PopupManager;

engine::FontId gIconFont = 0;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using tilestack::bench::Ms;
using tilestack::bench::ReportPercentiles;

std::shared_ptr<Popup> ThirteenButtons() {
  auto p = Popup::Make("Thirteen", "Developer mode",
                       "Group 4 of 10, test tag ,ag01,tu02,[n]Consent for ads: @CONSENT_STATUS");
  p->HasVariableReplacement = true;
  for (int i = 0; i < 13; ++i) p->AddButton("Option " + std::to_string(i + 1));
  return p;
}

struct Game {
  engine::Scene scene;
  std::unique_ptr<game::PlayScene> play;
  engine::HeadlessPlatform platform;
  engine::DrawList list;
  PopupManager* manager = nullptr;

  Game() {
    engine::ResetProcessState();
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    game::PlaySceneOptions options;
    options.iconFont = gIconFont;
    options.sound = false;
    play = game::PlayScene::Build(scene, options);
    manager = &PopupManager::InitializeSingleton(scene);
    manager->Display().WarmGlyphs();  // what the manager does a moment after start-up
    platform.SetKeepFrames(false);
    platform.Init(engine::PlatformConfig{}, scene);
    for (int i = 0; i < 150; ++i) Frame();
  }
  ~Game() {
    play.reset();
    engine::ResetProcessState();
  }
  void Frame() {
    scene.Frame(1.0 / 60);
    list.Clear();
    scene.CollectDraws(list);
    list.Sort();
    platform.Present(list, scene.camera());
  }
};

void BM_LayoutThirteenButtons(benchmark::State& state) {
  Game g;
  g.manager->ShowPopup(ThirteenButtons());
  for (int i = 0; i < 30; ++i) g.Frame();
  std::vector<double> samples;
  samples.reserve(20000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.manager->Display().UpdateDisplay();
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_LayoutThirteenButtons)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_ShowPopupFrames(benchmark::State& state) {
  Game g;
  std::vector<std::shared_ptr<Popup>> popups{ThirteenButtons(), g.manager->FindPopup("DevModePopup"),
                                             g.manager->FindPopup("PublicDevModePopup")};
  auto field = Popup::Make("Zip", "Enter your zip code", "Five digits, as on your mail.");
  field->IncludeInputField = true;
  field->AddButton("Check");
  field->AddButton("Cancel");
  popups.push_back(field);
  auto links = Popup::Make("Terms", "Terms and privacy",
                           "By playing you agree to our <link=TermsOfService>Terms of Service</link> and "
                           "<link=PrivacyPolicy>Privacy Policy</link>.");
  links->AddButton("Continue");
  popups.push_back(links);
  std::vector<double> samples, cpu;
  samples.reserve(100000);
  cpu.reserve(100000);
  size_t next = 0;
  for (auto _ : state) {
    double total = 0;
    auto t0 = Clock::now();
    double c0 = ThreadCpuMs();
    g.manager->ShowPopup(popups[next++ % popups.size()]);
    do {
      g.Frame();
      const auto t1 = Clock::now();
      const double ms = Ms(t1 - t0);
      samples.push_back(ms);
      cpu.push_back(ThreadCpuMs() - c0);
      c0 = ThreadCpuMs();
      total += ms;
      t0 = Clock::now();
    } while (g.manager->Animating());
    g.manager->HidePopup();
    while (PopupManager::InPopup()) g.Frame();
    g.Frame();
    state.SetIterationTime(total / 1000);
  }
  ReportPercentiles(state, samples);
  // On a shared machine a frame may be descheduled mid-way; its CPU time is what the frame cost.
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_p99_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
  state.counters["cpu_max_ms"] = cpu.back();
}
BENCHMARK(BM_ShowPopupFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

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
