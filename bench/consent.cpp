// What ads will ask before every request: may an ad be personalised (the GDPR answer read live from
// the stored TCF strings, and do-not-sell), for a German device whose consent is stored; and what
// the local consent platform does once per answer: encode the TC string and write the IABTCF values.
//   no target; the per-request question should stay far below a frame (a few microseconds)
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Log.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/ConsentChoice.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "sdk/services/TcString.h"

namespace {

using QIV::Helpers::QIVLegal;

void SetUpGermanDevice() {
  engine::Log::SetLevel(engine::LogLevel::Off);
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  QIV::Helpers::QIVNativeMisc::Use(std::make_unique<QIV::Helpers::DesktopNativeMisc>("DE"));
  QIV::Services::LocalConsentPlatform::WriteTcfValues(QIV::Services::ConsentChoice::AcceptAll(), 1'770'000'000'000);
  QIVLegal::Reset();
  QIVLegal::Shared().Init();
  QIVLegal::Shared().AssessConsentRequirements();
}

void BM_CanPersonalizeAds(benchmark::State& state) {
  SetUpGermanDevice();
  QIVLegal& legal = QIVLegal::Shared();
  for (auto _ : state) benchmark::DoNotOptimize(legal.CanPersonalizeAds());
}
BENCHMARK(BM_CanPersonalizeAds);

void BM_TcStringEncode(benchmark::State& state) {
  QIV::Services::TcString::Core core;
  core.cmpId = 4095;
  core.purposesConsent.set();
  core.vendorConsents.assign(800, true);  // a vendor list of a size real ones have
  for (auto _ : state) benchmark::DoNotOptimize(QIV::Services::TcString::Encode(core));
}
BENCHMARK(BM_TcStringEncode);

void BM_WriteTcfValues(benchmark::State& state) {
  SetUpGermanDevice();
  const auto choice = QIV::Services::ConsentChoice::RejectAll();
  for (auto _ : state) QIV::Services::LocalConsentPlatform::WriteTcfValues(choice, 1'770'000'000'000);
}
BENCHMARK(BM_WriteTcfValues);

}  // namespace

BENCHMARK_MAIN();
