/*
 * Checks that the lookup helper passes the entry at its index to a display, using a recording
 * display in place of a drawn one.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "game/catalogue/TileLookupHelper.h"

namespace game::testing {
namespace {

struct RecordingDisplay : TileLookupHelper::Display {
  bool exposed = false;
  std::string shown;
  int32_t colorId = -1;
  void SetExposed(bool e) override { exposed = e; }
  void SetData(const TileIconData& data, int32_t c) override {
    shown = data.keyName;
    colorId = c;
  }
};

class TileLookupHelperTest : public CatalogueTest {};

TEST_F(TileLookupHelperTest, ShowsTheChosenEntryUncoveredWithColourZero) {
  RecordingDisplay display;
  TileLookupHelper helper;
  // With neither display nor settings assigned, the call has to return without using them.
  helper.Update();  // nothing configured yet
  helper.tileDisplay = &display;
  helper.settings = CommonCatalogue(5);
  // The index wraps around the five entries, so 7 shows entry 7 - 5 = 2.
  helper.index = 7;
  helper.Update();
  EXPECT_TRUE(display.exposed);
  EXPECT_EQ(display.shown, "Icon 2");
  EXPECT_EQ(display.colorId, 0);
}

}  // namespace
}  // namespace game::testing
