#pragma once
// Entry points shared by the libFuzzer targets (tests/fuzz) and the corpus replay test, so every
// seed and every crash the fuzzer ever found is replayed by the regular test suite. Each entry
// aborts on a broken invariant; bad input itself must only ever give defaults.
#include <cstddef>
#include <cstdint>

namespace tilestack::fuzz {

// The number parsers: any text parses or is refused; what parses formats to a text that parses
// back to the same text.
int FuzzNumberText(const uint8_t* data, size_t size);

// The JSON loaders: any stored text loads a record, list, dictionary or SDK record or yields the
// default, never throws; what loads saves and loads back equal.
int FuzzSaveRecords(const uint8_t* data, size_t size);

}  // namespace tilestack::fuzz
