// The keyword list and keyword expressions: GetKeywords with the game's own hooks (their 40
// keywords, then the SDK's 34), a 1 KiB expression against a prepared keyword set, and a whole
// keyword check as the native bridge makes it (list built afresh, then evaluated).
//   targets: GetKeywords under 100 us; a 1 KiB expression under 20 us
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/helpers/KeywordExpression.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using QIV::Helpers::KeywordExpression;
using QIV::Helpers::QIVUtilities;

struct Setup {
  engine::Scene scene;
  Setup() {
    engine::Log::SetLevel(engine::LogLevel::Off);
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    QIV::Saving::QIVSave::SaveString("AF_Attr-mediaSource", "some-network");
    QIV::Helpers::QIVAnalytics& a = QIV::Helpers::QIVAnalytics::Shared();
    a.Init();
    a.MakeAndSetIdsAndGroups();
    a.Data.installTimestamp = 1'700'000'000'000;
    auto& uniques = scene.CreateObject("QIVUniques").AddComponent<game::QIVUniques>();
    QIV::Helpers::QIVUniquesBridge::Init(&uniques);
  }
  ~Setup() {
    QIV::Helpers::QIVUniquesBridge::Reset();
    game::QIVUniques::Reset();
    QIV::Helpers::QIVAnalytics::Reset();
    QIV::Saving::QIVSave::Reset();
  }
};

// About 1 KiB of conjunctions of real keywords, each failing at its last term, so every term is
// looked at; the last conjunction holds.
std::string KilobyteExpression() {
  std::string e;
  while (e.size() < 1000) {
    if (!e.empty()) e += " OR ";
    e += "cDsiGT0:NO AND -isOrg:YES AND cLTGamesWonGreaterThan100:YES";
  }
  return e + " OR endKW:YES";
}

void BM_GetKeywords(benchmark::State& state) {
  Setup setup;
  size_t n = 0;
  for (auto _ : state) {
    std::vector<std::string> kw = QIVUtilities::GetKeywords();
    n = kw.size();
    benchmark::DoNotOptimize(kw);
  }
  state.counters["keywords"] = static_cast<double>(n);
}
BENCHMARK(BM_GetKeywords)->Unit(benchmark::kMicrosecond);

void BM_Evaluate1KiBExpression(benchmark::State& state) {
  Setup setup;
  const std::vector<std::string> kw = QIVUtilities::GetKeywords();
  const KeywordExpression::Local local(kw);
  const std::string e = KilobyteExpression();
  for (auto _ : state) benchmark::DoNotOptimize(KeywordExpression::DisjunctionHolds(e, local));
  state.counters["bytes"] = static_cast<double>(e.size());
}
BENCHMARK(BM_Evaluate1KiBExpression)->Unit(benchmark::kMicrosecond);

// What a keyword check costs in all: the split on " OR ", the list built afresh, the evaluation.
void BM_RemoteKeywordsApply1KiB(benchmark::State& state) {
  Setup setup;
  const std::vector<std::string> conjunctions = KeywordExpression::Split(KilobyteExpression(), " OR ");
  for (auto _ : state) benchmark::DoNotOptimize(QIVUtilities::RemoteKeywordsApply(conjunctions));
}
BENCHMARK(BM_RemoteKeywordsApply1KiB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
