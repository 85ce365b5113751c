#include "game/catalogue/TileIconData.h"

#include <algorithm>
#include <limits>

#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

TileIconData::TileIconData(const TileIcon& icon, int32_t set_, int32_t setIndex_)
    : keyName(std::to_string(set_) + "," + std::to_string(setIndex_)), tileIcon(icon), set(set_), setIndex(setIndex_) {}

std::string TileIconData::UnlockKeyStem(const std::string& name) {
  std::string stem = name;
  for (char& c : stem) {
    if (c == ' ') c = '_';
  }
  return stem;
}

std::string TileIconData::UnlockKey() const { return UNLOCK_KEY_PREFIX + UnlockKeyStem(keyName); }

// A missing key reads as the default record, which is locked.
bool TileIconData::IsUnlocked() const { return GetUnlockData().unlocked; }

TileUnlockData TileIconData::GetUnlockData() const {
  // What LoadJsonObject does, with the parse skipped when the text is the one parsed last.
  const std::string key = UnlockKey();
  std::optional<std::string> text = QIVSave::LoadStoredText(key, "JSON");
  if (!text) return TileUnlockData{};
  if (_parsedText && *_parsedText == *text) return _parsed;
  try {
    TileUnlockData value{};
    QIV::Saving::ReadJson(engine::JsonText::Parse(*text), value);
    _parsed = value;
    _parsedText = std::move(text);
    return value;
  } catch (const std::exception& e) {
    QIVSave::ReportBadText(key, "JSON", e.what());
    return TileUnlockData{};
  }
}

bool TileIconData::AddMatches(int32_t matchCount) const {
  TileUnlockData data = GetUnlockData();
  // Saturate rather than wrap: a wrapped counter would store a negative number the reader rejects.
  const int64_t sum = static_cast<int64_t>(data.matches) + matchCount;
  data.matches = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  return QIVSave::SaveJsonObject(UnlockKey(), data);
}

bool TileIconData::UnlockTile(bool initialize) const {
  TileUnlockData data = GetUnlockData();
  // An icon already owned counts a duplicate, except with initialize, where repeating the call
  // leaves the count as it is. A full counter stays at its maximum.
  if (data.unlocked && !initialize) {
    if (data.duplicates < std::numeric_limits<int32_t>::max()) ++data.duplicates;
  } else {
    data.unlocked = true;
  }
  return QIVSave::SaveJsonObject(UnlockKey(), data);
}

}  // namespace game
