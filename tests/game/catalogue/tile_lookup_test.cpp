#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogueFixture.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class TileLookupTest : public CatalogueTest {
 protected:
  // Sixteen entries, the first ten of them base unlocks; entry 12 is Green.
  static std::shared_ptr<TileLookupSettings> Settings() {
    auto settings = CommonCatalogue(16);
    settings->allData[12].displayColor = TileColor::Green;
    BaseUnlockSettings base;
    // Base keys are used as they stand, so they carry the underscore that an entry named "Icon 3"
    // gets in its own key.
    for (int32_t i = 0; i < 10; ++i) base.baseUnlockKeys.push_back("Icon_" + std::to_string(i));
    settings->baseUnlockSettingsArray = {base};
    return settings;
  }

  // A fresh process over the same store.
  static std::unique_ptr<TileLookup> Restart() {
    TileLookup::Reset();
    auto lookup = std::make_unique<TileLookup>(Settings());
    lookup->Initialize();
    return lookup;
  }
};

TEST_F(TileLookupTest, FirstStartOwnsExactlyTheBaseIcons) {
  auto lookup = Restart();
  ASSERT_TRUE(TileLookup::IsInitialized());
  const auto& settings = *lookup->lookupTable;
  for (int32_t i = 0; i < settings.Count(); ++i) {
    EXPECT_EQ(settings.GetAtIndex(i).IsUnlocked(), i < 10) << i;
    if (i < 10) {
      EXPECT_EQ(settings.GetAtIndex(i).GetUnlockData().duplicates + 1, 1);
    }
  }
  EXPECT_EQ(TileLookup::CollectionSize(), 10);
  EXPECT_EQ(TileLookupSettings::MaxTileVariation(), 10);
  EXPECT_EQ(TileLookup::MostRecentUnlockID(), -1);
  EXPECT_FALSE(QIVSave::KeyExists(TileLookup::MostRecentUnlockIDKey));
  for (int32_t id = 0; id < 10; ++id) EXPECT_TRUE(TileLookup::Get(id).IsUnlocked());
}

TEST_F(TileLookupTest, RestartKeepsDuplicateCountsOfBaseIcons) {
  {
    auto lookup = Restart();
    // The start has already unlocked entry 4, so both calls count as duplicates. The restart
    // applies the base unlock again and must leave the 2 as it is.
    lookup->lookupTable->allData[4].UnlockTile(false);
    lookup->lookupTable->allData[4].UnlockTile(false);
  }
  auto lookup = Restart();
  EXPECT_EQ(lookup->lookupTable->allData[4].GetUnlockData(), (TileUnlockData{true, 0, 2}));
}

TEST_F(TileLookupTest, NewUnlockTakesItsColourSlotOnTheNextBoardAndAfterARestart) {
  auto lookup = Restart();
  const TileIconData& green = lookup->lookupTable->allData[12];
  green.UnlockTile(false);
  TileLookup::LogMostRecentUnlock(12, green.displayColor);
  EXPECT_EQ(QIVSave::LoadInt(TileLookup::MostRecentUnlockIDKey, -1), 12);
  // Green is stored as 3, and that number is also the table slot the new icon takes.
  EXPECT_EQ(QIVSave::LoadInt(TileLookup::MostRecentUnlockColorKey, 0), 3);

  // The table in use does not change until the next board asks for a new one.
  const auto& table = lookup->lookupTable->IdLookup();
  EXPECT_EQ(std::count(table.begin(), table.end(), 12), 0);

  TileLookup::ResetLookup();
  // Ten base icons and the new one give eleven slots.
  EXPECT_EQ(TileLookupSettings::MaxTileVariation(), 11);
  EXPECT_EQ(TileLookup::Get(3).keyName, "Icon 12");

  // No unlock is logged after this restart, so entry 12 can reach slot 3 only through the two
  // saved values.
  auto restarted = Restart();
  EXPECT_EQ(TileLookup::Get(3).keyName, "Icon 12");
}

TEST_F(TileLookupTest, SceneObjectBuildsTheTableWhenItIsCreated) {
  engine::Scene scene;
  // Initialize is not called here: adding the component to a scene object has to be enough.
  scene.CreateObject("Catalogue").AddComponent<TileLookup>(Settings());
  EXPECT_TRUE(TileLookup::IsInitialized());
  EXPECT_EQ(TileLookupSettings::MaxTileVariation(), 10);
}

TEST_F(TileLookupTest, FrontBeforeStartAnswersSafely) {
  engine::LogCapture log;
  EXPECT_FALSE(TileLookup::IsInitialized());
  EXPECT_EQ(TileLookup::CollectionSize(), 0);
  EXPECT_EQ(TileLookup::Get(0).keyName, "");
  EXPECT_EQ(TileLookup::RarityToSprite(TileRarity::Rare), NoSprite);
  TileLookup::ResetLookup();
  // All the calls above together log one error, and none of them needs an instance.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace game::testing
