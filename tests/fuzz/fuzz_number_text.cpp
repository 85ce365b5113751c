// libFuzzer entry; the checks live in tests/sdk/support/SaveFuzzEntries.cpp so the corpus replays
// in the regular suite too.
#include <cstddef>
#include <cstdint>

#include "engine/Log.h"
#include "sdk/support/SaveFuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);  // rejected input logs by design
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return tilestack::fuzz::FuzzNumberText(data, size); }
