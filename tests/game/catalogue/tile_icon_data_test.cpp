#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;

class TileIconDataTest : public CatalogueTest {};

TEST_F(TileIconDataTest, UnlockKeyWritesEverySpaceAsUnderscore) {
  const std::pair<const char*, const char*> cases[] = {
      {"Heart", "KM-Icon_Heart"},
      {"Coffee Cup", "KM-Icon_Coffee_Cup"},
      {"Big  Red Ball", "KM-Icon_Big__Red_Ball"},
      {"Wi-Fi", "KM-Icon_Wi-Fi"},
  };
  // Spaces are replaced one for one and never merged: the two spaces in "Big  Red Ball" become two
  // underscores. Other characters, such as the hyphen in "Wi-Fi", stay.
  for (const auto& [name, key] : cases) {
    TileIconData e;
    e.keyName = name;
    EXPECT_EQ(e.UnlockKey(), key) << name;
  }
  // Base keys are prefixed as they stand.
  EXPECT_EQ(TileLookupSettings::TileSaveKey("Coffee Cup"), "KM-Icon_Coffee Cup");
}

TEST_F(TileIconDataTest, GridConstructorNamesTheEntryBySetAndIndex) {
  const TileIconData e(TileIcon(1, 2, 3, 4), 2, 5);
  EXPECT_EQ(e.keyName, "2,5");
  EXPECT_EQ(e.tileIcon, TileIcon(1, 2, 3, 4));
  EXPECT_EQ(e.set, 2);
  EXPECT_EQ(e.setIndex, 5);
  EXPECT_EQ(e.xOffset, 0.0f);
  EXPECT_EQ(e.yOffset, 0.0f);
  EXPECT_EQ(e.scale, 1.0f);
  EXPECT_EQ(e.rarity, TileRarity::Common);
  EXPECT_EQ(e.displayColor, TileColor::Red);
}

TEST_F(TileIconDataTest, MissingRecordReadsLockedWithoutCreatingIt) {
  const TileIconData e = Entry(0);
  EXPECT_FALSE(e.IsUnlocked());
  EXPECT_EQ(e.GetUnlockData(), (TileUnlockData{false, 0, 0}));
  // Checked after both reads, so a getter that saved a default record on a miss would fail here.
  EXPECT_FALSE(QIVSave::KeyExists(e.UnlockKey()));
}

TEST_F(TileIconDataTest, UnlockTileCountsDuplicatesOnlyForDrawsOfOwnedIcons) {
  struct Case {
    bool stored;
    TileUnlockData before;
    bool initialize;
    TileUnlockData after;
  };
  const Case cases[] = {
      {false, {}, false, {true, 0, 0}},                  // first draw unlocks
      {false, {}, true, {true, 0, 0}},                   // base unlock of a fresh record
      {true, {true, 4, 2}, false, {true, 4, 3}},         // a duplicate draw
      {true, {true, 4, 2}, true, {true, 4, 2}},          // base unlock at a restart changes nothing
      {true, {false, 4, 2}, false, {true, 4, 2}},        // a locked record keeps its counters
  };
  for (const auto& c : cases) {
    engine::ResetProcessState();
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    const TileIconData e = Entry(3);
    if (c.stored) QIVSave::SaveJsonObject(e.UnlockKey(), c.before);
    EXPECT_TRUE(e.UnlockTile(c.initialize));
    EXPECT_EQ(e.GetUnlockData(), c.after) << "initialize " << c.initialize << " stored " << c.stored;
  }
}

TEST_F(TileIconDataTest, StoredRecordKeepsItsMemberOrder) {
  TileIconData e = Entry(0);
  e.keyName = "Coffee Cup";
  e.UnlockTile(false);
  e.UnlockTile(false);
  e.AddMatches(6);
  // The first unlock sets the flag and the second counts one duplicate, giving 6 matches and 1
  // duplicate. Comparing text rather than values pins the member order.
  EXPECT_EQ(QIVSave::LoadString("KM-Icon_Coffee_Cup"), R"({"unlocked":true,"matches":6,"duplicates":1})");
}

TEST_F(TileIconDataTest, DamagedRecordReadsAsDefaultAndIsRewrittenOnUnlock) {
  const char* damaged[] = {"not json", R"({"unlocked":"yes"})", R"({"unlocked":true,"duplicates":-3})",
                           R"({"unlocked":true,"matches":1.5})", "[true,0,0]"};
  // One bad member discards the whole record: with duplicates at -3 the entry reads as locked
  // although "unlocked" is true.
  for (const char* text : damaged) {
    const TileIconData e = Entry(1);
    QIVSave::SaveString(e.UnlockKey(), text);
    engine::LogCapture log;
    EXPECT_FALSE(e.IsUnlocked()) << text;
    EXPECT_EQ(e.GetUnlockData(), TileUnlockData{}) << text;
    EXPECT_TRUE(log.Contains(e.UnlockKey())) << text;

    // The unlock starts from the default record, so it counts as a first draw and leaves
    // duplicates at 0.
    EXPECT_TRUE(e.UnlockTile(false));
    EXPECT_EQ(QIVSave::LoadString(e.UnlockKey()), R"({"unlocked":true,"matches":0,"duplicates":0})") << text;
  }
}

// A record read once and then changed in the store (by another copy of the entry, a restore, a
// damaged write) reads as the store holds it now, never as it was read before.
TEST_F(TileIconDataTest, ReadsFollowTheStoreAfterTheRecordChanges) {
  const TileIconData e = Entry(3);
  const TileIconData other = Entry(3);
  struct Case {
    const char* text;
    TileUnlockData expected;
  };
  const Case cases[] = {{R"({"unlocked":true,"matches":4,"duplicates":1})", {true, 4, 1}},
                        {R"({"unlocked":true,"matches":4,"duplicates":1})", {true, 4, 1}},
                        {"not json", {}},
                        {R"({"unlocked":false,"matches":9,"duplicates":0})", {false, 9, 0}},
                        {"{}", {}},
                        {R"({"unlocked":true,"matches":4,"duplicates":1})", {true, 4, 1}}};
  for (const Case& c : cases) {
    QIVSave::SaveString(e.UnlockKey(), c.text);
    EXPECT_EQ(e.GetUnlockData(), c.expected) << c.text;
    EXPECT_EQ(e.IsUnlocked(), c.expected.unlocked) << c.text;
  }
  EXPECT_TRUE(other.AddMatches(2));
  EXPECT_EQ(e.GetUnlockData(), (TileUnlockData{true, 6, 1}));
}

TEST_F(TileIconDataTest, RecordWithMissingMembersKeepsTheirDefaults) {
  const TileIconData e = Entry(2);
  // An absent member is not damage, unlike a member of the wrong type.
  QIVSave::SaveString(e.UnlockKey(), R"({"unlocked":true})");
  EXPECT_EQ(e.GetUnlockData(), (TileUnlockData{true, 0, 0}));
}

TEST_F(TileIconDataTest, UnlockReportsAWriteThatDidNotReachStorage) {
  const TileIconData e = Entry(0);
  _bridge->SetFailWrites(true);
  EXPECT_FALSE(e.UnlockTile(false));
  EXPECT_FALSE(e.AddMatches(3));
}

}  // namespace
}  // namespace game::testing
