// libFuzzer entry over the small readers of outside text (the first byte picks one); the checks
// live in tests/app/support/OutsideTextFuzz.cpp so the corpus replays in the regular suite too.
#include <cstddef>
#include <cstdint>

#include "app/support/OutsideTextFuzz.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);  // rejected input logs by design
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tilestack::fuzz::OutsideTextFuzz::Run(data, size);
}
