#pragma once
// Clean process state for catalogue tests: an in-memory store, no active catalogue, and small
// catalogues built in code so each test shows exactly the entries that matter to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "engine/ProcessState.h"

namespace game::testing {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    auto bridge = std::make_unique<QIV::Saving::MemorySaveBridge>();
    _bridge = bridge.get();
    QIV::Saving::QIVSave::UseBridge(std::move(bridge));
  }
  void TearDown() override { engine::ResetProcessState(); }

  // Entry p is index p % 7 of set p / 7, named "Icon p".
  static TileIconData Entry(int32_t position, TileRarity rarity = TileRarity::Common,
                            TileColor color = TileColor::Red) {
    TileIconData e(TileIcon(position * 4, position * 4 + 1, position * 4 + 2, position * 4 + 3),
                   position / TileLookupSettings::SetSize, position % TileLookupSettings::SetSize);
    e.keyName = "Icon " + std::to_string(position);
    e.rarity = rarity;
    e.displayColor = color;
    e.glyph = static_cast<char32_t>(0xf000 + position);
    return e;
  }

  static std::shared_ptr<TileLookupSettings> Catalogue(const std::vector<TileRarity>& rarities) {
    auto settings = std::make_shared<TileLookupSettings>();
    for (size_t i = 0; i < rarities.size(); ++i) settings->allData.push_back(Entry(static_cast<int32_t>(i), rarities[i]));
    return settings;
  }

  static std::shared_ptr<TileLookupSettings> CommonCatalogue(int32_t count) {
    return Catalogue(std::vector<TileRarity>(static_cast<size_t>(count), TileRarity::Common));
  }

  static void Unlock(const TileLookupSettings& settings, const std::vector<int32_t>& positions) {
    for (const int32_t p : positions) settings.allData[static_cast<size_t>(p)].UnlockTile(true);
  }

  QIV::Saving::MemorySaveBridge* _bridge = nullptr;
};

}  // namespace game::testing
