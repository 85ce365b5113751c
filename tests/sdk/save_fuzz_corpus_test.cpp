// Replays the fuzz seed corpus (and every input the fuzzer has found) through the fuzz entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/support/SaveFuzzEntries.h"
#include "sdk/support/FuzzCorpus.h"

namespace tilestack::fuzz {
namespace {

struct Target {
  const char* corpus;
  int (*entry)(const uint8_t*, size_t);
};

class SaveFuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(SaveFuzzCorpusTest, EverySeedRunsCleanly) {
  EXPECT_GE(ReplayCorpus(GetParam().corpus, GetParam().entry), 5);
  QIV::Saving::QIVSave::Reset();
}

INSTANTIATE_TEST_SUITE_P(Corpus, SaveFuzzCorpusTest,
                         ::testing::Values(Target{"number-text", FuzzNumberText}, Target{"save-records", FuzzSaveRecords}),
                         [](const auto& test) { return std::string(test.param.corpus) == "number-text" ? "NumberText" : "SaveRecords"; });

}  // namespace
}  // namespace tilestack::fuzz
