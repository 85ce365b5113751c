/*
 * Builds a TileLookupSettings from the catalogue JSON, or throws at the first fault found. Load
 * parses the asset and hands it to FromJson, which reads the icon entries through ReadEntry, then
 * the optional set names, then the base-unlock sets. The order matters: the name stems gathered
 * from the entries are what the base-unlock keys are checked against. The checks rely on
 * reader.Fail not returning, and the settings are handed out after the last one, so a caller never
 * gets a half-checked catalogue.
 */
#include "game/catalogue/TileCatalogueLoader.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/Assets.h"

namespace game {
namespace {

// Font Awesome 4.7 keeps its icons in this private-use block.
constexpr char32_t kFirstGlyph = 0xf000;
constexpr char32_t kLastGlyph = 0xf2ff;

char32_t ParseGlyph(const engine::AssetReader& reader, const std::string& pointer, const std::string& text) {
  // The length check comes first, so the digits below can give at most ffff and value cannot
  // overflow.
  if (text.size() != 4) reader.Fail(pointer, "glyph \"" + text + "\" is not four hex digits");
  uint32_t value = 0;
  for (const char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      reader.Fail(pointer, "glyph \"" + text + "\" is not four hex digits");
    }
    // Each digit shifts the ones before it up by four bits: "f015" goes 15, 240, 3841, 61461,
    // which is 0xf015 and inside the font's block.
    value = value * 16 + digit;
  }
  const auto glyph = static_cast<char32_t>(value);
  if (glyph < kFirstGlyph || glyph > kLastGlyph) {
    reader.Fail(pointer, "glyph \"" + text + "\" is outside the icon font's range f000..f2ff");
  }
  return glyph;
}

constexpr float MAX_OFFSET = 0.5f;
constexpr float MAX_SCALE = 4.0f;

// A missing member gives the fallback, while one that is present goes through the reader's Float
// and is not replaced by the fallback.
float OptionalFloat(const engine::AssetReader& reader, const nlohmann::ordered_json& obj, const std::string& pointer,
                    const char* name, float fallback) {
  return obj.contains(name) ? reader.Float(obj, pointer, name) : fallback;
}

TileIconData ReadEntry(const engine::AssetReader& reader, const nlohmann::ordered_json& item,
                       const std::string& pointer, int32_t position) {
  TileIconData entry;
  entry.keyName = reader.String(item, pointer, "keyName");
  if (entry.keyName.empty()) reader.Fail(pointer + "/keyName", "empty name");

  const std::string rarityName = reader.String(item, pointer, "rarity");
  const auto rarity = ParseTileRarity(rarityName);
  if (!rarity) reader.Fail(pointer + "/rarity", "unknown rarity \"" + rarityName + "\"");
  entry.rarity = *rarity;

  const std::string colorName = reader.String(item, pointer, "displayColor");
  const auto color = ParseTileColor(colorName);
  // ParseTileColor matches the exact spelling, so "red" is refused. Fail has to throw here,
  // because the next line dereferences the optional.
  if (!color) reader.Fail(pointer + "/displayColor", "unknown colour \"" + colorName + "\"");
  entry.displayColor = *color;

  entry.set = reader.Int(item, pointer, "set");
  entry.setIndex = reader.Int(item, pointer, "setIndex");
  // The place in the file decides the place in the grid: with sets of 7, position 17 must say set
  // 2, index 3, since 17 / 7 = 2 and 17 % 7 = 3. Inserting an entry in the middle therefore means
  // renumbering the ones after it.
  const int32_t wantSet = position / TileLookupSettings::SetSize;
  const int32_t wantIndex = position % TileLookupSettings::SetSize;
  if (entry.set != wantSet || entry.setIndex != wantIndex) {
    reader.Fail(pointer, "entry " + std::to_string(position) + " must be set " + std::to_string(wantSet) +
                             " index " + std::to_string(wantIndex) + " (sets of " +
                             std::to_string(TileLookupSettings::SetSize) + " in order), not set " +
                             std::to_string(entry.set) + " index " + std::to_string(entry.setIndex));
  }

  // In tile widths: an icon drawn off its tile, or many times its size, is a typing slip.
  entry.xOffset = OptionalFloat(reader, item, pointer, "xOffset", 0.0f);
  entry.yOffset = OptionalFloat(reader, item, pointer, "yOffset", 0.0f);
  for (const auto& [name, v] : {std::pair<const char*, float>{"xOffset", entry.xOffset}, {"yOffset", entry.yOffset}}) {
    if (v < -MAX_OFFSET || v > MAX_OFFSET) {
      reader.Fail(pointer + "/" + name, "offset " + std::to_string(v) + " is outside -0.5..0.5 of a tile");
    }
  }
  entry.scale = OptionalFloat(reader, item, pointer, "scale", 1.0f);
  // The negated comparison also refuses NaN, for which scale > 0 is false, along with 0 and
  // negative values.
  if (!(entry.scale > 0.0f)) reader.Fail(pointer + "/scale", "scale must be above 0");
  if (entry.scale > MAX_SCALE) reader.Fail(pointer + "/scale", "scale " + std::to_string(entry.scale) + " is above 4");

  entry.glyph = ParseGlyph(reader, pointer + "/glyph", reader.String(item, pointer, "glyph"));
  return entry;
}

}  // namespace

std::shared_ptr<TileLookupSettings> TileCatalogueLoader::Load(std::string_view relative) {
  return FromJson(engine::Assets::LoadJson(relative), "assets/" + std::string(relative));
}

std::shared_ptr<TileLookupSettings> TileCatalogueLoader::FromJson(const nlohmann::ordered_json& root,
                                                                  const std::string& displayName) {
  const engine::AssetReader reader(displayName, root);
  if (!root.is_object()) reader.Fail("", "expected an object");
  auto settings = std::make_shared<TileLookupSettings>();

  const auto& items = reader.Array(root, "", "allData");
  if (items.empty()) reader.Fail("/allData", "the catalogue has no entries");
  std::map<std::string, int32_t> stems;  // unlock-key stem -> position
  std::map<char32_t, int32_t> glyphs;
  std::set<TileRarity> rarities;
  settings->allData.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto position = static_cast<int32_t>(i);
    const std::string pointer = "/allData/" + std::to_string(i);
    TileIconData entry = ReadEntry(reader, items[i], pointer, position);

    // Names that differ only by space versus "_" share an unlock key, so they count as equal.
    const std::string stem = TileIconData::UnlockKeyStem(entry.keyName);
    // emplace leaves an existing entry alone, so on a clash the iterator points at the first user
    // of the name and the message can give that position.
    if (auto [it, fresh] = stems.emplace(stem, position); !fresh) {
      reader.Fail(pointer + "/keyName", "name \"" + entry.keyName + "\" is already used by /allData/" +
                                            std::to_string(it->second));
    }
    if (auto [it, fresh] = glyphs.emplace(entry.glyph, position); !fresh) {
      reader.Fail(pointer + "/glyph", "glyph already used by /allData/" + std::to_string(it->second));
    }
    rarities.insert(entry.rarity);
    settings->allData.push_back(std::move(entry));
  }
  // Runs after the loop, as a rarity may first turn up in the last entry.
  for (int32_t r = 0; r < TileRarityCount; ++r) {
    if (!rarities.count(static_cast<TileRarity>(r))) {
      reader.Fail("/allData", "no entry has rarity " + std::string(TileRarityName(static_cast<TileRarity>(r))) +
                                  "; capsules can draw every rarity");
    }
  }

  if (root.contains("setNames")) {
    const auto& names = reader.Array(root, "", "setNames");
    // Rounds up, so a last set that is not full needs a name too: 15 entries give (15 + 6) / 7 = 3
    // sets, 14 give 20 / 7 = 2.
    const auto setCount = (items.size() + TileLookupSettings::SetSize - 1) / TileLookupSettings::SetSize;
    if (names.size() != setCount) {
      reader.Fail("/setNames", std::to_string(names.size()) + " names for " + std::to_string(setCount) + " sets");
    }
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_string()) reader.Fail("/setNames/" + std::to_string(i), "expected a string");
      settings->setNames.push_back(names[i].get<std::string>());
    }
  }

  const auto& sets = reader.Array(root, "", "baseUnlockSettingsArray");
  if (sets.empty()) reader.Fail("/baseUnlockSettingsArray", "at least one base-unlock set is needed");
  for (size_t s = 0; s < sets.size(); ++s) {
    const std::string pointer = "/baseUnlockSettingsArray/" + std::to_string(s);
    BaseUnlockSettings base;
    base.tag = sets[s].contains("tag") ? reader.String(sets[s], pointer, "tag") : std::string();
    const auto& keys = reader.Array(sets[s], pointer, "baseUnlockKeys");
    // An empty key list is refused in the first set alone; later sets may be empty.
    if (s == 0 && keys.empty()) reader.Fail(pointer + "/baseUnlockKeys", "a fresh player would own no icons");
    // Made anew for each set, so a key may stand in two sets but not twice in one.
    std::set<std::string> seen;
    for (size_t k = 0; k < keys.size(); ++k) {
      const std::string keyPointer = pointer + "/baseUnlockKeys/" + std::to_string(k);
      if (!keys[k].is_string()) reader.Fail(keyPointer, "expected a string");
      const auto key = keys[k].get<std::string>();
      // Keys are matched as stems, so for an icon named "Paper Plane" the key "Paper Plane" fails
      // and "Paper_Plane" passes. Looking again with the spaces turned into "_" tells whether the
      // error should carry the hint about spaces.
      if (!stems.count(key)) {
        const bool spaced = key.find(' ') != std::string::npos && stems.count(TileIconData::UnlockKeyStem(key));
        reader.Fail(keyPointer, "\"" + key + "\" names no catalogue entry" +
                                    (spaced ? std::string(" (write spaces as \"_\")") : std::string()));
      }
      if (!seen.insert(key).second) reader.Fail(keyPointer, "\"" + key + "\" is listed twice");
      base.baseUnlockKeys.push_back(key);
    }
    settings->baseUnlockSettingsArray.push_back(std::move(base));
  }
  return settings;
}

}  // namespace game
