#pragma once
// What the game's benchmark programs share: a duration in milliseconds, percentiles of manually timed samples as counters, and
// a main that runs the benchmarks over the real SQLite store in a temporary folder (or the
// in-memory one with TILESTACK_BENCH_MEMORY_STORE=1, to tell the database's share of a figure from
// the game's), with the game's fonts and silent audio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace tilestack::bench {

inline double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// p50, p99 and max of the samples (milliseconds), and their count.
inline void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * static_cast<double>(samples.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = samples.back();
  state.counters["samples"] = static_cast<double>(samples.size());
}

// The whole main of a game benchmark program; name tags its temporary folder.
inline int RunGameBenchmarks(int argc, char** argv, const char* name, engine::FontId& iconFont) {
  using QIV::Saving::QIVSave;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  if (!tilestack::LoadFonts(iconFont)) return 1;
  engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
  std::string dir = (std::filesystem::temp_directory_path() / (std::string("tilestack-bench-") + name + "-XXXXXX")).string();
  if (!mkdtemp(dir.data())) return 1;
  if (std::getenv("TILESTACK_BENCH_MEMORY_STORE")) {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  } else {
    engine::StoredSettings::OpenShared(dir);
    QIVSave::InitializeBridge();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  QIVSave::Reset();
  engine::StoredSettings::CloseShared();
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace tilestack::bench
