#include "sdk/helpers/PersistentAdFillData.h"

#include <algorithm>

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/saving/RecordJson.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "AdFillData";

// Keeps the newest WINDOW entries of the latest games and the oldest WINDOW of the first games,
// as the record would hold had it been written by this build. Counts below zero become zero.
bool Trim(AdFillData& d) {
  bool changed = false;
  auto clampCounts = [&changed](std::vector<int32_t>& list) {
    for (int32_t& n : list) {
      if (n < 0) {
        n = 0;
        changed = true;
      }
    }
  };
  if (d.currentFillCountsPerGameStarted.size() > AdFillData::WINDOW) {
    auto& list = d.currentFillCountsPerGameStarted;
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(AdFillData::WINDOW));
    changed = true;
  }
  if (d.firstFillCountsPerGameStarted.size() > AdFillData::WINDOW) {
    d.firstFillCountsPerGameStarted.resize(AdFillData::WINDOW);
    changed = true;
  }
  clampCounts(d.currentFillCountsPerGameStarted);
  clampCounts(d.firstFillCountsPerGameStarted);
  if (d.adsSeen < 0) d.adsSeen = 0, changed = true;
  if (d.gamesStarted < 0) d.gamesStarted = 0, changed = true;
  return changed;
}
}  // namespace

AdFillData PersistentAdFillData::Value() const {
  AdFillData d = Saving::QIVSave::LoadJsonObject(SaveKey, AdFillData{});
  if (Trim(d)) engine::Log::Warning(TAG, "the stored " + SaveKey + " held more than it can; trimmed to its window");
  return d;
}

bool PersistentAdFillData::SetValue(const AdFillData& value) const {
  return Saving::QIVSave::SaveJsonObject(SaveKey, value);
}

}  // namespace QIV::Helpers
