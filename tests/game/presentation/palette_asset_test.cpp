// The palettes asset: the shipped file reads to the four palettes with their style switches, and
// each kind of mistake is refused naming the member.
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteAsset.h"

namespace game {
namespace {

TEST(PaletteAsset, TheShippedPalettesAreTheOnesTheGameDrawsWith) {
  const auto named = PaletteAsset::Load();
  ASSERT_EQ(named.size(), 4u);
  const char* names[] = {"Cream", "Night", "Paper", "Sunset"};
  for (size_t i = 0; i < named.size(); ++i) {
    EXPECT_EQ(named[i].name, names[i]);
    EXPECT_EQ(named[i].palette.Background, Palette::Builtin()[i].Background);
    EXPECT_EQ(named[i].palette.TanGray, Palette::Builtin()[i].TanGray);
  }
  EXPECT_TRUE(named[1].palette.isDarkMode);
  EXPECT_TRUE(named[2].palette.flatShaded);
  EXPECT_FALSE(named[0].palette.isDarkMode || named[0].palette.flatShaded);
  EXPECT_EQ(named[0].palette.Background, engine::Color::FromHex(0xEDE6D6));
  EXPECT_FLOAT_EQ(named[0].palette.DisableLerpAmount, 0.35f);
}

TEST(PaletteAsset, AMistakeNamesTheFileAndTheMember) {
  const nlohmann::ordered_json shipped = engine::Assets::LoadJson("palettes.json");
  const struct {
    const char* what;
    const char* pointer;  // where the edit goes
    nlohmann::ordered_json value;
    bool remove;
    const char* error;
  } cases[] = {
      {"a colour left out", "/palettes/1/colors/Mint", nullptr, true, "/palettes/1/colors/Mint: missing"},
      {"a short hex", "/palettes/2/colors/Accent", "#12345", false, "/palettes/2/colors/Accent: expected \"#RRGGBB\""},
      {"not hex", "/palettes/0/colors/Red", "#GG0000", false, "/palettes/0/colors/Red: expected"},
      {"an unknown colour", "/palettes/3/colors/Teal", "#008080", false, "/palettes/3/colors/Teal: unknown colour"},
      {"a blend past 1", "/palettes/0/DisableLerpAmount", 1.5, false, "/palettes/0/DisableLerpAmount: expected 0 to 1"},
      {"a switch as text", "/palettes/1/isDarkMode", "yes", false, "/palettes/1/isDarkMode"},
      {"a palette too few", "/palettes/3", nullptr, true, "/palettes: expected 4 palettes"},
  };
  for (const auto& c : cases) {
    nlohmann::ordered_json doc = shipped;
    const nlohmann::ordered_json::json_pointer at(c.pointer);
    if (c.remove) {
      doc[at.parent_pointer()].erase(doc[at.parent_pointer()].is_array() ? doc[at.parent_pointer()].begin() + 3
                                                                          : doc[at.parent_pointer()].find(at.back()));
    } else {
      doc[at] = c.value;
    }
    try {
      PaletteAsset::FromJson(doc, "assets/palettes.json");
      ADD_FAILURE() << c.what << ": read";
    } catch (const engine::AssetError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("assets/palettes.json"), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(c.error), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
}  // namespace game
