// Replays the seed corpora (and every input the fuzzers have found) of the import and asset
// readers through their fuzz entries, so each stays an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/support/AppFuzzEntries.h"
#include "app/support/OutsideTextFuzz.h"
#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/support/FuzzCorpus.h"

namespace tilestack::fuzz {
namespace {

// One reader under test: the corpus to replay, the name shown for the case, and the function each
// input is handed to, which has the shape of a libFuzzer entry.
struct Target {
  const char* corpus;
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

class AppFuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(AppFuzzCorpusTest, EverySeedRunsCleanly) {
  // The count must reach five, so a corpus that is nearly empty fails instead of passing with
  // little run.
  EXPECT_GE(ReplayCorpus(GetParam().corpus, GetParam().entry), 5);
  // The save is static state shared by the whole process, so it is reset before the next target
  // runs.
  QIV::Saving::QIVSave::Reset();
}

INSTANTIATE_TEST_SUITE_P(Corpus, AppFuzzCorpusTest,
                         ::testing::Values(Target{"import-document", "ImportDocument", FuzzImportDocument},
                                           Target{"catalogue-asset", "CatalogueAsset", FuzzCatalogueAsset},
                                           Target{"template-asset", "TemplateAsset", FuzzTemplateAsset},
                                           Target{"saved-board", "SavedBoard", FuzzSavedBoard},
                                           Target{"sdk-config", "SdkConfig", FuzzSdkConfig},
                                           Target{"sound-bank", "SoundBank", FuzzSoundBank},
                                           Target{"event-line", "EventLine", FuzzEventLine},
                                           Target{"keyword-request", "KeywordRequest", FuzzKeywordRequest},
                                           Target{"ad-network-config", "AdNetworkConfig", FuzzAdNetworkConfig},
                                           Target{"popup-asset", "PopupAsset", FuzzPopupAsset},
                                           Target{"palette-asset", "PaletteAsset", FuzzPaletteAsset},
                                           Target{"motion-presets", "MotionPresets", FuzzMotionPresets},
                                           Target{"consent-vendor-list", "ConsentVendorList", FuzzConsentVendorList},
                                           Target{"outside-text", "OutsideText", OutsideTextFuzz::Run}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tilestack::fuzz
