#pragma once
// A clean SDK for one test: an in-memory store, in-memory services, the clock fixed at a known
// moment, and the whole process state reset before and after.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EpochClock.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/LocalAnalyticsService.h"
#include "sdk/services/SdkServices.h"

namespace tilestack::testing {

class SdkFixture : public ::testing::Test {
 protected:
  // 2026-03-10 12:00:00 UTC
  static constexpr int64_t NOON = 1'773'144'000'000;
  static constexpr int64_t DAY = 86'400'000;

  void SetUp() override {
    ResetAll();
    auto bridge = std::make_unique<QIV::Saving::MemorySaveBridge>();
    // Taken before the move, which leaves bridge null.
    store = bridge.get();
    QIV::Saving::QIVSave::UseBridge(std::move(bridge));
    UseServices(true);
    engine::EpochClock::Set(NOON);
  }
  void TearDown() override { ResetAll(); }

  // Can be called again within a test to swap the services; analytics then points into the new
  // set.
  void UseServices(bool analyticsReady) {
    QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sink, analyticsReady);
    analytics = static_cast<QIV::Services::LocalAnalyticsService*>(set.analytics.get());
    QIV::Services::SdkServices::Use(std::move(set));
  }

  // A new process on the same store: every holder but the store starts over.
  QIV::Helpers::QIVAnalytics& Restart() {
    QIV::Helpers::QIVAnalytics::Reset();
    QIV::Helpers::QIVDebug::Reset();
    QIV::Helpers::QIVAnalytics& a = QIV::Helpers::QIVAnalytics::Shared();
    a.Init();
    return a;
  }

  static void ResetAll() { engine::ResetProcessState(); }

  // Borrowed: the store was handed to QIVSave and the services to SdkServices, so these are not
  // for use after ResetAll.
  QIV::Saving::MemorySaveBridge* store = nullptr;
  QIV::Services::MemoryEventSink* sink = nullptr;
  QIV::Services::LocalAnalyticsService* analytics = nullptr;
};

}  // namespace tilestack::testing
