// A game controller's buttons and stick pushes as the keys they stand for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "engine/StickArrows.h"

namespace engine {
namespace {

TEST(PadKeys, EachButtonStandsForItsKey) {
  const std::vector<std::pair<PadButton, Key>> table = {
      {PadButton::Up, Key::Up},          {PadButton::Down, Key::Down},   {PadButton::Left, Key::Left},
      {PadButton::Right, Key::Right},    {PadButton::A, Key::Enter},     {PadButton::B, Key::Escape},
      {PadButton::Start, Key::Escape},   {PadButton::Back, Key::Escape}, {PadButton::X, Key::Z},
      {PadButton::Y, Key::H},            {PadButton::LeftShoulder, Key::S}, {PadButton::RightShoulder, Key::S}};
  for (const auto& [pad, key] : table) EXPECT_EQ(Input::KeyFor(pad), key) << static_cast<int>(pad);
}

TEST(StickArrowsTest, OnePushIsOnePressUntilTheStickComesBack) {
  StickArrows s;
  using A = StickArrows::Axis;
  EXPECT_FALSE(s.Feed(A::X, 15000));                          // under the threshold
  EXPECT_EQ(s.Feed(A::X, 20000), PadButton::Right);
  EXPECT_FALSE(s.Feed(A::X, 32767));                          // held: no repeat
  EXPECT_FALSE(s.Feed(A::X, 9000));                           // jitter near the edge
  EXPECT_FALSE(s.Feed(A::X, 20000));
  EXPECT_FALSE(s.Feed(A::X, 2000));                           // back in the middle
  EXPECT_EQ(s.Feed(A::X, 20000), PadButton::Right);
  EXPECT_EQ(s.Feed(A::X, -30000), PadButton::Left);           // straight across
  EXPECT_EQ(s.Feed(A::Y, -30000), PadButton::Up);             // the axes are apart; y grows down
  EXPECT_FALSE(s.Feed(A::Y, 0));
  EXPECT_EQ(s.Feed(A::Y, 30000), PadButton::Down);
}

}  // namespace
}  // namespace engine
