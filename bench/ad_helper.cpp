// ShowFull of a loaded interstitial, the game's hooks and the shipped placements behind it, on a
// mediation service that takes the show and answers nothing; the ad analytics and fill reports
// are left out (they are measured with ad analytics).
//   target: ShowFull <= 20 us
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using QIV::Services::ScriptedMediationService;

void BM_ShowFull(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  QIV::Helpers::Specials::InitializeSpecialsFromFile(engine::Assets::PathOf("sdk/specials-desktop.json"));
  QIV::Helpers::QIVAnalytics::Shared().Init();
  engine::Scene scene;
  engine::GameObject& root = scene.CreateObject("QIVLifecycle");
  QIV::Helpers::QIVUniquesBridge::Init(&scene.CreateObject("QIVUniques", &root.transform()).AddComponent<game::QIVUniques>());
  ScriptedMediationService mediation(ScriptedMediationService::Script::NeverAnswer, ScriptedMediationService::Fill::Manual);
  QIV::Helpers::QIVAdHelper& ads = root.AddComponent<QIV::Helpers::QIVAdHelper>();
  ads.UseServices(&mediation, nullptr);
  ads.reports = {};
  ads.Init();
  ads.mediator = "APPLOVIN";
  ads.mediatorInitialized = true;
  const std::string id = QIV::Helpers::Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON");
  for (auto _ : state) {
    state.PauseTiming();
    mediation.SetReady(id, true);
    mediation.ClearCalls();
    ads.fullPresenting = false;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ads.ShowFull(id, true));
  }
  QIV::Helpers::QIVUniquesBridge::Reset();
  QIV::Helpers::QIVAdHelper::Reset();
}
BENCHMARK(BM_ShowFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
