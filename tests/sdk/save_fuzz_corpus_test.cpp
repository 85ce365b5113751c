// Replays the fuzz seed corpus (and every input the fuzzer has found) through the fuzz entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/support/SaveFuzzEntries.h"
#include "sdk/support/ScratchDir.h"

namespace tilestack::fuzz {
namespace {

struct Target {
  const char* corpus;
  int (*entry)(const uint8_t*, size_t);
};

class SaveFuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(SaveFuzzCorpusTest, EverySeedRunsCleanly) {
  const std::filesystem::path dir = std::filesystem::path(TILESTACK_TEST_DATA) / "fuzz-corpus" / GetParam().corpus;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  engine::LogCapture quiet;  // bad seeds log errors by design
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = testing::ScratchDir::Read(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  EXPECT_GE(seeds, 5);
  QIV::Saving::QIVSave::Reset();
}

INSTANTIATE_TEST_SUITE_P(Corpus, SaveFuzzCorpusTest,
                         ::testing::Values(Target{"number-text", FuzzNumberText}, Target{"save-records", FuzzSaveRecords}),
                         [](const auto& info) { return std::string(info.param.corpus) == "number-text" ? "NumberText" : "SaveRecords"; });

}  // namespace
}  // namespace tilestack::fuzz
