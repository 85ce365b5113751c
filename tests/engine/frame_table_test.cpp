#include "engine/FrameTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

struct Identity {
  size_t operator()(uintptr_t k) const { return k; }
};
using Table = engine::FrameTable<uintptr_t, int, Identity>;

// Keys that agree in their low bits, as aligned pointers do.
uintptr_t KeyOf(int i) { return 0x7f0000000000u + static_cast<uintptr_t>(i) * 64; }

// A table filled frame after frame against a plain map: same answers across growth and clears.
TEST(FrameTable, AnswersAsAMapAcrossGrowthAndClears) {
  Table table;
  for (int frame = 0; frame < 5; ++frame) {
    table.Clear();
    std::map<uintptr_t, int> want;
    const int n = 10 + frame * 300;  // grows while earlier frames' slots are still stamped
    for (int i = 0; i < n; ++i) {
      const uintptr_t k = KeyOf(i % (n / 2 + 1));
      table[k] += i;
      want[k] += i;
    }
    ASSERT_EQ(table.Size(), want.size()) << "frame " << frame;
    for (const auto& [k, v] : want) {
      const int* got = table.Find(k);
      ASSERT_NE(got, nullptr) << "frame " << frame;
      EXPECT_EQ(*got, v);
    }
    EXPECT_EQ(table.Find(KeyOf(n + 7)), nullptr) << "a key of no frame";
    size_t visited = 0;
    table.ForEach([&](uintptr_t k, int v) {
      ++visited;
      EXPECT_EQ(want.at(k), v);
    });
    EXPECT_EQ(visited, want.size());
  }
}

// What the frame before held is gone after a clear, without a trace in the next frame's answers.
TEST(FrameTable, AClearForgetsEveryEntryAndASwapTradesContents) {
  Table a, b;
  a[KeyOf(1)] = 5;
  b[KeyOf(2)] = 6;
  a.Swap(b);
  EXPECT_EQ(*a.Find(KeyOf(2)), 6);
  EXPECT_EQ(a.Find(KeyOf(1)), nullptr);
  EXPECT_EQ(*b.Find(KeyOf(1)), 5);
  a.Clear();
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Find(KeyOf(2)), nullptr);
  EXPECT_EQ(a[KeyOf(2)], 0) << "a new entry starts from a default value";
}

}  // namespace
