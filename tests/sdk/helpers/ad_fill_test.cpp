#include <gtest/gtest.h>

#include <vector>

#include "sdk/helpers/QIVAdFillHelper.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/support/SdkFixture.h"

namespace {
using QIV::Helpers::QIVAdFillHelper;

struct FillCase {
  const char* name;
  int showsBeforeFirstGame;
  std::vector<int> showsPerGame;  // gated game starts, each followed by its shows
  int first3, first20, last3, last20, lifetime;
};

class FillMeasures : public tilestack::testing::SdkFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillMeasures, FromTheShowsOfEachGame) {
  const FillCase& c = GetParam();
  for (int i = 0; i < c.showsBeforeFirstGame; ++i) QIVAdFillHelper::OnAdFill();
  for (int shows : c.showsPerGame) {
    QIVAdFillHelper::OnGameStartWhileAdGateSatisfied();
    for (int i = 0; i < shows; ++i) QIVAdFillHelper::OnAdFill();
  }
  EXPECT_EQ(QIVAdFillHelper::GetCFillFirst3(), c.first3);
  EXPECT_EQ(QIVAdFillHelper::GetCFillFirst20(), c.first20);
  EXPECT_EQ(QIVAdFillHelper::GetCFillLast3(), c.last3);
  EXPECT_EQ(QIVAdFillHelper::GetCFillLast20(), c.last20);
  EXPECT_EQ(QIVAdFillHelper::GetCFillLT(), c.lifetime);
}

std::vector<int> Games(std::initializer_list<std::pair<int, int>> runs) {  // (count, shows each)
  std::vector<int> out;
  for (auto [n, shows] : runs) out.insert(out.end(), static_cast<size_t>(n), shows);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillMeasures,
    ::testing::Values(
        FillCase{"Nothing", 0, {}, -1, -1, -1, -1, -1},
        FillCase{"OneZeroTwo", 0, {1, 0, 2}, 10, -1, 10, -1, 10},
        FillCase{"ThirdsRoundToNearest", 0, {1, 1, 0}, 7, -1, 7, -1, 7},  // 6.666...
        // A show before any gated game is counted in the lifetime count only.
        FillCase{"ShowBeforeTheGate", 1, {0}, -1, -1, -1, -1, 10},
        // Halves go to even: 5 shows in 20 games is 2.5 -> 2, 7 is 3.5 -> 4; 1 in 4 games 2.5 -> 2.
        FillCase{"HalfDown", 0, Games({{5, 1}, {15, 0}}), 10, 2, 0, 2, 2},
        FillCase{"HalfUp", 0, Games({{7, 1}, {13, 0}}), 10, 4, 0, 4, 4},
        FillCase{"QuarterLifetime", 0, {1, 0, 0, 0}, 3, -1, 0, -1, 2},
        // 25 games: the first-games list keeps games 1..20 and stops counting in game 20 (its entry
        // stays 0); the latest list holds games 6..25.
        FillCase{"TwentyFiveGames", 0, Games({{19, 1}, {1, 3}, {5, 2}}), 10, 10, 20, 14, 13}),
    [](const auto& test) { return std::string(test.param.name); });

class AdFill : public tilestack::testing::SdkFixture {};

TEST_F(AdFill, StoredListsLongerThanTheirWindowAreTrimmedOnLoad) {
  std::string current = "[", first = "[";
  for (int i = 0; i < 25; ++i) current += std::string(i ? "," : "") + std::to_string(i);
  for (int i = 0; i < 22; ++i) first += std::string(i ? "," : "") + "1";
  QIV::Saving::QIVSave::SaveString("AdFillData", R"({"firstFillCountsPerGameStarted":)" + first +
                                                     R"(],"currentFillCountsPerGameStarted":)" + current +
                                                     R"(],"adsSeen":40,"gamesStarted":25})");
  const QIV::Helpers::AdFillData d = QIVAdFillHelper::AdFillData().Value();
  ASSERT_EQ(d.currentFillCountsPerGameStarted.size(), 20u);
  EXPECT_EQ(d.currentFillCountsPerGameStarted.front(), 5);  // the newest twenty stay
  EXPECT_EQ(d.currentFillCountsPerGameStarted.back(), 24);
  EXPECT_EQ(d.firstFillCountsPerGameStarted.size(), 20u);
  QIVAdFillHelper::OnGameStartWhileAdGateSatisfied();  // and the next game keeps the window
  EXPECT_EQ(QIVAdFillHelper::AdFillData().Value().currentFillCountsPerGameStarted.size(), 20u);
  EXPECT_EQ(QIVAdFillHelper::AdFillData().Value().currentFillCountsPerGameStarted.front(), 6);
}

}  // namespace
