#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CatalogueFixture.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/menus/MenuManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class TileLookupSettingsTest : public CatalogueTest {
 protected:
  // Twenty entries, nine of them unlocked at scattered positions.
  void SetUp() override {
    CatalogueTest::SetUp();
    _settings = CommonCatalogue(20);
    Unlock(*_settings, _unlocked);
  }

  bool IsUnlockedPosition(int32_t p) const { return std::count(_unlocked.begin(), _unlocked.end(), p) != 0; }

  std::shared_ptr<TileLookupSettings> _settings;
  // Nine positions, which is also the number of table slots the tests below expect. The member is
  // initialised when the fixture is constructed, so SetUp can already use it.
  const std::vector<int32_t> _unlocked = {0, 2, 3, 7, 9, 11, 13, 16, 19};
};

TEST_F(TileLookupSettingsTest, IconTableHoldsEachUnlockedIconOnceWithTheCollectionOn) {
  // An id of -1 forces no icon into the table, so the slot argument has no effect.
  _settings->ResetIdLookups(-1, 0, 5, true);
  const auto& table = _settings->IdLookup();
  EXPECT_EQ(TileLookupSettings::MaxTileVariation(), 9);
  // Nine different positions in nine slots leave no room for a repeat.
  EXPECT_EQ(std::set<int32_t>(table.begin(), table.end()), std::set<int32_t>(_unlocked.begin(), _unlocked.end()));
  for (int32_t id = 0; id < 9; ++id) EXPECT_TRUE(_settings->Get(id).IsUnlocked());
}

TEST_F(TileLookupSettingsTest, IconTableTakesAnyEntriesWithTheCollectionOff) {
  // A single level could happen to pick only unlocked icons, so the evidence for locked ones is
  // gathered over ten levels.
  bool sawLocked = false;
  for (int32_t level = 0; level < 10; ++level) {
    _settings->ResetIdLookups(-1, 0, level, false);
    const auto& table = _settings->IdLookup();
    ASSERT_EQ(table.size(), 9u);
    EXPECT_EQ(std::set<int32_t>(table.begin(), table.end()).size(), 9u) << "level " << level;
    for (const int32_t index : table) sawLocked = sawLocked || !IsUnlockedPosition(index);
  }
  EXPECT_TRUE(sawLocked);
}

// The level's own table follows the menu controller's collection flag, which one test group
// switches off through its test tag.
TEST_F(TileLookupSettingsTest, LevelTableFollowsTheMenuControllersCollectionFlag) {
  const int32_t level = LevelProgressionManager::CurrentLevel();
  _settings->ResetIdLookups(-1, 0, level, true);
  const auto collectionOn = _settings->IdLookup();
  _settings->ResetIdLookups(-1, 0, level, false);
  const auto collectionOff = _settings->IdLookup();
  ASSERT_NE(collectionOn, collectionOff);

  struct Case {
    const char* testTag;
    bool useCollection;
  } cases[] = {{",", true}, {",gf02,", false}, {",tu01,gf02,ad01,", false}, {",gf01,", true}, {",gf021,", true}};
  for (const auto& c : cases) {
    QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = c.testTag;
    MenuManager menu;
    menu.UpdateCollectionView();
    EXPECT_EQ(MenuManager::UseCollection(), c.useCollection) << c.testTag;
    _settings->ResetIdLookups(-1, 0);
    EXPECT_EQ(_settings->IdLookup(), c.useCollection ? collectionOn : collectionOff) << c.testTag;
  }
  QIV::Helpers::QIVAnalytics::Reset();
  MenuManager::Reset();
  EXPECT_TRUE(MenuManager::UseCollection());  // on unless a test group says otherwise
}

TEST_F(TileLookupSettingsTest, SameLevelAndCollectionGiveTheSameTable) {
  _settings->ResetIdLookups(-1, 0, 7, true);
  const auto first = _settings->IdLookup();
  // Moving the shared generator to another state shows that the table depends on its own seed and
  // not on earlier draws.
  engine::Random::InitState(12345);  // whatever ran in between
  _settings->ResetIdLookups(-1, 0, 7, true);
  EXPECT_EQ(_settings->IdLookup(), first);

  bool differs = false;
  // Two levels may give equal tables by chance, so several are tried and the loop stops at the
  // first difference.
  for (int32_t level = 8; level < 12 && !differs; ++level) {
    _settings->ResetIdLookups(-1, 0, level, true);
    differs = _settings->IdLookup() != first;
  }
  EXPECT_TRUE(differs) << "the level does not seed the table";
}

TEST_F(TileLookupSettingsTest, MostRecentUnlockTakesTheSlotOfItsColour) {
  for (int32_t level = 0; level < 5; ++level) {
    _settings->ResetIdLookups(13, 3, level, true);
    const auto& table = _settings->IdLookup();
    ASSERT_EQ(table.size(), 9u);
    EXPECT_EQ(table[3], 13);
    // Position 13 is unlocked and would be picked anyway, so forcing it into slot 3 must not list
    // it a second time.
    EXPECT_EQ(std::set<int32_t>(table.begin(), table.end()).size(), 9u);
  }
}

TEST_F(TileLookupSettingsTest, ForcedSlotOutsideTheTableIsSkipped) {
  // With nine slots and twenty entries, slot 9 and entry 20 are each one past the end, and slot -1
  // lies before the start.
  const std::pair<int32_t, int32_t> cases[] = {{13, 9}, {13, -1}, {20, 2}};  // (forceId, forceColor)
  for (const auto& [forceId, forceColor] : cases) {
    engine::LogCapture log;
    _settings->ResetIdLookups(forceId, forceColor, 1, true);
    const auto& table = _settings->IdLookup();
    // The bad request is dropped, but the table is still filled with all nine unlocked icons.
    EXPECT_EQ(std::set<int32_t>(table.begin(), table.end()), std::set<int32_t>(_unlocked.begin(), _unlocked.end()));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << forceId << " in slot " << forceColor;
  }
}

TEST_F(TileLookupSettingsTest, SearchEndsWhenFewerEntriesQualifyThanSlots) {
  std::vector<bool> eligible(10, false);
  eligible[1] = eligible[4] = eligible[8] = true;
  engine::LogCapture log;
  // Three of ten entries qualify for five slots, so a search that insisted on five different icons
  // would never end. Entry 4 is forced into slot 0, which is why it comes first.
  const auto table = TileLookupSettings::PickIconTable(eligible, 5, 4, 0);
  EXPECT_EQ(std::set<int32_t>(table.begin(), table.end()), (std::set<int32_t>{1, 4, 8}));
  EXPECT_EQ(table.front(), 4);
  EXPECT_TRUE(log.Contains("Only 3 icons qualify for 5 icon-table slots"));

  // With no candidate at all the result is an empty table, whether the catalogue has entries or
  // not.
  EXPECT_TRUE(TileLookupSettings::PickIconTable(std::vector<bool>(6, false), 4, -1, 0).empty());
  EXPECT_TRUE(TileLookupSettings::PickIconTable({}, 3, -1, 0).empty());
}

TEST_F(TileLookupSettingsTest, LookupsOutsideTheCatalogueGiveTheEmptyEntry) {
  _settings->ResetIdLookups(-1, 0, 0, true);
  engine::LogCapture log;
  // The table holds ids 0 to 8, so 9 is the first id past its end. Each bad id logs one error.
  EXPECT_EQ(_settings->Get(9).keyName, "");
  EXPECT_EQ(_settings->Get(-1).keyName, "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);

  // A set holds seven entries, so entry 3 of set 2 is at 2 * 7 + 3 = 17.
  EXPECT_EQ(_settings->Get(2, 3).keyName, "Icon 17");  // entry 3 of set 2
  EXPECT_EQ(_settings->Get(3, 0).keyName, "");         // no fourth set
  EXPECT_EQ(_settings->Get(0, 7).keyName, "");         // past the set's end
  // Unlike Get, GetAtIndex wraps in both directions: 20 becomes 0 and -1 becomes 19. An empty
  // catalogue has no position to wrap to and gives the empty entry.
  EXPECT_EQ(_settings->GetAtIndex(20).keyName, "Icon 0");
  EXPECT_EQ(_settings->GetAtIndex(-1).keyName, "Icon 19");
  EXPECT_EQ(TileLookupSettings().GetAtIndex(3).keyName, "");
}

TEST_F(TileLookupSettingsTest, RarityBadgesWrapAroundTheFourRarities) {
  _settings->raritySprites = {10, 11, 12, 13};
  _settings->rarityOutlineSprites = {20, 21, 22, 23};
  EXPECT_EQ(_settings->RarityToSprite(TileRarity::Epic), 12);
  EXPECT_EQ(_settings->RarityToOutlineSprite(TileRarity::Legendary), 23);
  // 5 modulo 4 is 1, the badge of the second rarity.
  EXPECT_EQ(_settings->RarityToSprite(static_cast<TileRarity>(5)), 11);
}

TEST(TileRarityDraw, OddsTableBoundaries) {
  struct Case {
    GachaMachineRarity machine;
    float r;
    TileRarity expected;
  };
  using M = GachaMachineRarity;
  using T = TileRarity;
  // Each band includes its lower bound and excludes its upper one, so a Common machine gives
  // Common below 0.85, Rare from 0.85 and Epic from 0.97. A draw of exactly 1.0 is possible input
  // and belongs to the last band. A machine value outside the enum gives Common.
  const Case cases[] = {
      {M::Common, 0.0f, T::Common},     {M::Common, 0.8499f, T::Common}, {M::Common, 0.85f, T::Rare},
      {M::Common, 0.9699f, T::Rare},    {M::Common, 0.97f, T::Epic},     {M::Common, 1.0f, T::Epic},
      {M::Rare, 0.0f, T::Rare},         {M::Rare, 0.6499f, T::Rare},     {M::Rare, 0.65f, T::Epic},
      {M::Rare, 0.9499f, T::Epic},      {M::Rare, 0.95f, T::Legendary},  {M::Rare, 1.0f, T::Legendary},
      {M::Epic, 0.0f, T::Epic},         {M::Epic, 0.7499f, T::Epic},     {M::Epic, 0.75f, T::Legendary},
      {M::Epic, 1.0f, T::Legendary},    {static_cast<M>(3), 0.99f, T::Common},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TileLookupSettings::RarityForDraw(c.machine, c.r), c.expected)
        << "machine " << static_cast<int>(c.machine) << " r " << c.r;
  }
}

TEST(TileRarityDraw, DrawIsSeededByRealTimeNotByWhatRanBefore) {
  engine::Random::InitState(3);
  const TileRarity first = TileLookupSettings::GetTileRarity(GachaMachineRarity::Rare, 12.5f);
  const uint32_t nextAfterFirst = engine::Random::NextUInt();
  engine::Random::InitState(99);
  EXPECT_EQ(TileLookupSettings::GetTileRarity(GachaMachineRarity::Rare, 12.5f), first);
  // Equal next values after different starting seeds show that the call reseeds the shared
  // generator and does not restore its earlier state.
  EXPECT_EQ(engine::Random::NextUInt(), nextAfterFirst);
}

class CapsuleDrawTest : public CatalogueTest {};

TEST_F(CapsuleDrawTest, PreventDuplicateDrawsOnlyIconsThePlayerLacks) {
  using T = TileRarity;
  auto settings = Catalogue({T::Common, T::Rare, T::Epic, T::Rare, T::Legendary, T::Rare});
  // Rare icons sit at 1, 3 and 5, so owning 1 and 5 leaves 3 as the only candidate.
  Unlock(*settings, {1, 5});
  // The repeats would expose a random pick that sometimes returns an owned icon. Drawing does not
  // unlock, so position 3 stays available for all ten rounds.
  for (int i = 0; i < 10; ++i) {
    engine::LogCapture log;
    TileIconData data;
    int32_t index = -1;
    ASSERT_TRUE(settings->GetRandomCapsuleOpen(T::Rare, true, data, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(data.keyName, "Icon 3");
    EXPECT_TRUE(log.Contains("There are 1 tiles with rarity Rare"));
  }
}

TEST_F(CapsuleDrawTest, EveryIconOfTheRarityOwnedGivesADuplicate) {
  using T = TileRarity;
  auto settings = Catalogue({T::Common, T::Rare, T::Epic, T::Rare, T::Legendary});
  Unlock(*settings, {1, 3});
  std::set<int32_t> drawn;
  // Forty draws make it practically certain that an even pick between two icons returns both.
  for (int i = 0; i < 40; ++i) {
    engine::LogCapture log;
    TileIconData data;
    int32_t index = -1;
    ASSERT_TRUE(settings->GetRandomCapsuleOpen(T::Rare, true, data, index));
    // The logged count covers only icons the player lacks, so it is 0 even though the draw then
    // succeeds with an owned one.
    EXPECT_TRUE(log.Contains("There are 0 tiles with rarity Rare"));
    EXPECT_EQ(data.keyName, settings->allData[static_cast<size_t>(index)].keyName);
    drawn.insert(index);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{1, 3}));
}

TEST_F(CapsuleDrawTest, RarityMissingFromTheCatalogueFallsBackToTheNearestOne) {
  using T = TileRarity;
  struct Case {
    std::vector<T> catalogue;
    T wanted;
    T expected;
  };
  // Nearness is the distance between rarity values: from Legendary, Epic is one step away and Rare
  // two. From Rare, both Common and Epic are one step away, hence the tie.
  const Case cases[] = {
      {{T::Common, T::Rare, T::Epic}, T::Legendary, T::Epic},
      {{T::Common, T::Epic, T::Legendary}, T::Rare, T::Common},  // a tie goes to the commoner
      {{T::Legendary}, T::Common, T::Legendary},
  };
  for (const auto& c : cases) {
    auto settings = Catalogue(c.catalogue);
    engine::LogCapture log;
    TileIconData data;
    int32_t index = -1;
    ASSERT_TRUE(settings->GetRandomCapsuleOpen(c.wanted, false, data, index));
    EXPECT_EQ(data.rarity, c.expected);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  }
}

TEST_F(CapsuleDrawTest, EmptyCatalogueReportsNoPick) {
  TileLookupSettings empty;
  // Both outputs start with other values, so the checks show that a failed draw overwrites them
  // instead of leaving stale data.
  TileIconData data = Entry(4);
  int32_t index = 7;
  engine::LogCapture log;
  EXPECT_FALSE(empty.GetRandomCapsuleOpen(TileRarity::Common, true, data, index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(data.keyName, "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

class BaseUnlockTest : public CatalogueTest {};

TEST_F(BaseUnlockTest, BaseKeysAreUnlockedKeepingTheirCountersAndSpacesAreNotReplaced) {
  auto settings = CommonCatalogue(4);
  settings->allData[0].keyName = "Coffee Cup";
  settings->allData[1].keyName = "Sun";
  // "Icon_2" matches the stored key of entry 2, so that entry would be unlocked if the second set
  // were applied.
  settings->baseUnlockSettingsArray = {{{"Coffee Cup", "Sun"}, "first"}, {{"Icon_2"}, "ignored"}};
  // A locked record with counters shows that the base unlock changes the flag alone and keeps 2
  // and 5.
  QIVSave::SaveJsonObject("KM-Icon_Sun", TileUnlockData{false, 2, 5});

  settings->InitializeBaseUnlocks(",ag01,");
  EXPECT_EQ(QIVSave::LoadString("KM-Icon_Coffee Cup"), R"({"unlocked":true,"matches":0,"duplicates":0})");
  EXPECT_FALSE(settings->allData[0].IsUnlocked());  // stored as "KM-Icon_Coffee_Cup"
  EXPECT_EQ(settings->allData[1].GetUnlockData(), (TileUnlockData{true, 2, 5}));
  EXPECT_FALSE(settings->allData[2].IsUnlocked());  // only the first set applies
  EXPECT_EQ(settings->CountUnlocked(), 1);
}

}  // namespace
}  // namespace game::testing
