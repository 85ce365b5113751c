#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/Assets.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/puzzle/PuzzleBuilder.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

TEST(ShippedCatalogue, HasThemedSetsOfSevenWithASensibleRaritySpread) {
  const auto settings = TileCatalogueLoader::Load();
  // With sets of seven, 63 entries are nine full sets; the next checks refuse a part-filled set
  // and a set without a name.
  ASSERT_GE(settings->Count(), 63);
  EXPECT_EQ(settings->Count() % TileLookupSettings::SetSize, 0);
  EXPECT_EQ(settings->setNames.size(), static_cast<size_t>(settings->Count() / TileLookupSettings::SetSize));

  std::map<TileRarity, int> rarities;
  std::set<TileColor> colors;
  for (const auto& e : settings->allData) {
    ++rarities[e.rarity];
    colors.insert(e.displayColor);
  }
  EXPECT_GT(rarities[TileRarity::Common], rarities[TileRarity::Rare]);
  EXPECT_GT(rarities[TileRarity::Rare], rarities[TileRarity::Epic]);
  EXPECT_GT(rarities[TileRarity::Epic], rarities[TileRarity::Legendary]);
  // At most one entry in ten may be Legendary: 63 entries allow 6, since 60 is not above 63, while
  // 7 would fail.
  EXPECT_LE(rarities[TileRarity::Legendary] * 10, settings->Count());
  // The set keeps each colour once, so equal sizes mean that no display colour goes unused.
  EXPECT_EQ(colors.size(), static_cast<size_t>(TileColorCount));
}

TEST(ShippedCatalogue, BaseUnlocksCoverTheIconVarietyOfTheFirstLevels) {
  const auto settings = TileCatalogueLoader::Load();
  const auto baseCount = static_cast<int32_t>(settings->baseUnlockSettingsArray.front().baseUnlockKeys.size());
  // Both variance settings the board builder uses; a display colour slot (0..8) must exist too.
  for (const auto& [maxVariance, cyclical] : {std::pair{12, 3}, std::pair{24, 11}}) {
    // Levels 0 to 15 are checked under both settings. A variance above baseCount would ask for
    // more different icons than the base set holds.
    for (int32_t level = 0; level <= 15; ++level) {
      EXPECT_LE(PuzzleBuilder::GetVariance(level, maxVariance, cyclical), baseCount)
          << "level " << level << " with " << maxVariance << "/" << cyclical;
    }
  }
  EXPECT_GE(baseCount, TileColorCount);
  for (const auto& key : settings->baseUnlockSettingsArray.front().baseUnlockKeys) {
    // Base keys are written as key stems, with "_" for a space, so the entry's name is turned into
    // its stem before comparing.
    const auto it = std::find_if(settings->allData.begin(), settings->allData.end(),
                                 [&](const TileIconData& e) { return TileIconData::UnlockKeyStem(e.keyName) == key; });
    // Must be an ASSERT: it leaves the test before the next line would dereference the end
    // iterator.
    ASSERT_NE(it, settings->allData.end()) << key;
    EXPECT_EQ(it->rarity, TileRarity::Common) << key;
  }
}

TEST(ShippedCatalogue, EveryGlyphIsAnIconOfTheInstalledFont) {
  std::ifstream css("/usr/share/fonts-font-awesome/css/font-awesome.css");
  if (!css) {
    GTEST_SKIP() << "fonts-font-awesome is not installed";
  }
  std::stringstream text;
  text << css.rdbuf();
  std::set<char32_t> available;
  const std::string body = text.str();
  const std::regex content(R"re(content:\s*"\\(f[0-9a-f]{3})")re");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), content); it != std::sregex_iterator(); ++it) {
    available.insert(static_cast<char32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
  }
  ASSERT_GT(available.size(), 600u);
  const auto catalogue = TileCatalogueLoader::Load();  // held: a loop over a temporary's member dangles
  for (const auto& e : catalogue->allData) {
    EXPECT_TRUE(available.count(e.glyph)) << e.keyName;
  }
}

// Four entries, one per rarity, and a base set naming two of them.
Json Fixture() {
  // Parsed anew on each call, so a test may damage its copy freely. Only Sun carries offsets and a
  // scale, which leaves the other entries to show the defaults. Coffee Cup has a space in its name
  // and "_" in the base key, so the valid case covers that conversion too.
  return Json::parse(R"({
    "allData": [
      {"keyName": "Coffee Cup", "glyph": "f0f4", "rarity": "Common", "displayColor": "Orange", "set": 0, "setIndex": 0},
      {"keyName": "Sun", "glyph": "f185", "rarity": "Rare", "displayColor": "Yellow", "set": 0, "setIndex": 1,
       "xOffset": 0.05, "yOffset": -0.1, "scale": 1.2},
      {"keyName": "Gem", "glyph": "f219", "rarity": "Epic", "displayColor": "Cyan", "set": 0, "setIndex": 2},
      {"keyName": "Rocket", "glyph": "f135", "rarity": "Legendary", "displayColor": "Purple", "set": 0, "setIndex": 3}
    ],
    "baseUnlockSettingsArray": [{"tag": "default", "baseUnlockKeys": ["Coffee_Cup", "Sun"]}]
  })");
}

TEST(TileCatalogueLoader, ReadsEveryFieldOfAnEntry) {
  const auto settings = TileCatalogueLoader::FromJson(Fixture(), "fixture.json");
  ASSERT_EQ(settings->Count(), 4);
  const TileIconData& sun = settings->allData[1];
  EXPECT_EQ(sun.keyName, "Sun");
  EXPECT_EQ(sun.glyph, U'\xf185');
  EXPECT_EQ(sun.rarity, TileRarity::Rare);
  EXPECT_EQ(sun.displayColor, TileColor::Yellow);
  EXPECT_EQ(sun.setIndex, 1);
  EXPECT_FLOAT_EQ(sun.xOffset, 0.05f);
  EXPECT_FLOAT_EQ(sun.yOffset, -0.1f);
  EXPECT_FLOAT_EQ(sun.scale, 1.2f);
  // Coffee Cup gives neither a scale nor an icon, so these two lines check the defaults.
  EXPECT_EQ(settings->allData[0].scale, 1.0f);
  EXPECT_EQ(settings->allData[0].tileIcon, TileIcon());
  EXPECT_EQ(settings->baseUnlockSettingsArray.front().baseUnlockKeys, (std::vector<std::string>{"Coffee_Cup", "Sun"}));
}

TEST(TileCatalogueLoader, BadCatalogueNamesTheEntry) {
  // Each case changes one thing in a valid catalogue. The pointer must match exactly, while
  // message need only appear somewhere in the error text.
  struct Case {
    const char* what;
    std::function<void(Json&)> damage;
    const char* pointer;
    const char* message;
  };
  // Some rows look alike but test different rules. "Coffee_Cup" is a new name with the same unlock
  // key as "Coffee Cup"; "F0F4" is the same glyph as "f0f4", so case must not hide a clash. A
  // scale of 1e308 fits a double but not a float, while 40 fits both and breaks the limit of 4.
  // For duplicates the pointer names the later entry and the message the earlier one. Without a
  // Legendary no single entry is to blame, so the pointer is the whole list.
  const Case cases[] = {
      {"duplicate name", [](Json& j) { j["allData"][2]["keyName"] = "Sun"; }, "/allData/2/keyName",
       "already used by /allData/1"},
      {"same unlock key", [](Json& j) { j["allData"][1]["keyName"] = "Coffee_Cup"; }, "/allData/1/keyName",
       "already used by /allData/0"},
      {"unknown rarity", [](Json& j) { j["allData"][2]["rarity"] = "Mythic"; }, "/allData/2/rarity",
       "unknown rarity \"Mythic\""},
      {"rarity as number", [](Json& j) { j["allData"][2]["rarity"] = 2; }, "/allData/2/rarity", "expected a string"},
      {"unknown colour", [](Json& j) { j["allData"][0]["displayColor"] = "Teal"; }, "/allData/0/displayColor",
       "unknown colour \"Teal\""},
      {"missing glyph", [](Json& j) { j["allData"][3].erase("glyph"); }, "/allData/3/glyph", "missing"},
      {"shared glyph", [](Json& j) { j["allData"][3]["glyph"] = "F0F4"; }, "/allData/3/glyph",
       "already used by /allData/0"},
      {"glyph not hex", [](Json& j) { j["allData"][1]["glyph"] = "sun"; }, "/allData/1/glyph", "four hex digits"},
      {"glyph outside the font", [](Json& j) { j["allData"][1]["glyph"] = "e001"; }, "/allData/1/glyph",
       "outside the icon font"},
      {"out of grid order", [](Json& j) { j["allData"][2]["setIndex"] = 5; }, "/allData/2", "must be set 0 index 2"},
      {"zero scale", [](Json& j) { j["allData"][0]["scale"] = 0; }, "/allData/0/scale", "above 0"},
      {"huge scale", [](Json& j) { j["allData"][0]["scale"] = 1e308; }, "/allData/0/scale", "beyond a 32-bit float"},
      {"large scale", [](Json& j) { j["allData"][0]["scale"] = 40; }, "/allData/0/scale", "above 4"},
      {"huge offset", [](Json& j) { j["allData"][1]["xOffset"] = 1e308; }, "/allData/1/xOffset", "beyond a 32-bit float"},
      {"offset off the tile", [](Json& j) { j["allData"][1]["yOffset"] = -3; }, "/allData/1/yOffset", "outside -0.5..0.5"},
      {"no legendary", [](Json& j) { j["allData"][3]["rarity"] = "Epic"; }, "/allData", "no entry has rarity Legendary"},
      {"unknown base key", [](Json& j) { j["baseUnlockSettingsArray"][0]["baseUnlockKeys"][1] = "Moon"; },
       "/baseUnlockSettingsArray/0/baseUnlockKeys/1", "\"Moon\" names no catalogue entry"},
      {"base key with a space", [](Json& j) { j["baseUnlockSettingsArray"][0]["baseUnlockKeys"][0] = "Coffee Cup"; },
       "/baseUnlockSettingsArray/0/baseUnlockKeys/0", "write spaces as \"_\""},
      {"base key twice", [](Json& j) { j["baseUnlockSettingsArray"][0]["baseUnlockKeys"][1] = "Coffee_Cup"; },
       "/baseUnlockSettingsArray/0/baseUnlockKeys/1", "listed twice"},
      {"no base set", [](Json& j) { j["baseUnlockSettingsArray"] = Json::array(); }, "/baseUnlockSettingsArray",
       "at least one"},
      {"empty catalogue", [](Json& j) { j["allData"] = Json::array(); }, "/allData", "no entries"},
  };
  for (const auto& c : cases) {
    Json j = Fixture();
    c.damage(j);
    try {
      TileCatalogueLoader::FromJson(j, "fixture.json");
      // Reached only when nothing was thrown. It records the failure and goes on, so one run lists
      // every damaged catalogue that was accepted.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const engine::AssetError& e) {
      // Other exception types are not caught here, so a raw JSON error leaking out of the loader
      // fails the test.
      EXPECT_EQ(e.File(), "fixture.json") << c.what;
      EXPECT_EQ(e.Pointer(), c.pointer) << c.what;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(TileCatalogueLoader, MissingFileNamesIt) {
  try {
    TileCatalogueLoader::Load("no_such_catalogue.json");
    ADD_FAILURE() << "accepted";
  } catch (const engine::AssetError& e) {
    // Load reports the path with its assets folder, whereas FromJson gives back the name it was
    // handed.
    EXPECT_EQ(e.File(), "assets/no_such_catalogue.json");
  }
}

}  // namespace
}  // namespace game
