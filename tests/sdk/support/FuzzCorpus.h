#pragma once
// Replays every seed of a fuzz target's corpus (tests/data/fuzz-corpus/NAME) through its entry,
// as an ordinary test does; returns how many seeds ran. Bad seeds log errors by design.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/support/ScratchDir.h"

namespace tilestack::fuzz {

inline int ReplayCorpus(const char* corpus, int (*entry)(const uint8_t*, size_t)) {
  const std::filesystem::path dir = std::filesystem::path(TILESTACK_TEST_DATA) / "fuzz-corpus" / corpus;
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  if (!std::filesystem::is_directory(dir)) return 0;
  engine::LogCapture quiet;
  int seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = testing::ScratchDir::Read(file.path());
    SCOPED_TRACE(file.path().filename().string());
    entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  return seeds;
}

}  // namespace tilestack::fuzz
