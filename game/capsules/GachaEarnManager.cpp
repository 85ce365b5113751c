#include "game/capsules/GachaEarnManager.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Translate.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/capsules/GachaStar.h"
#include "game/motion/Puffer.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/screens/MenuFlags.h"
#include "game/text/CounterText.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

namespace {
constexpr const char* kTag = "GachaEarnManager";
constexpr const char* kClaimLabel = engine::N_("<b>Claim Reward</b>");
constexpr const char* kNextLabel = engine::N_("<b>Next Level</b>");

// A member's text for a log line: a hand edit may hold megabytes.
std::string Shown(const nlohmann::ordered_json& v) {
  // The replace handler keeps dump from throwing on invalid UTF-8, so logging a bad member cannot
  // itself fail.
  std::string text = v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

void Clamped(const std::string& what) {
  engine::Log::Warning(kTag, std::string(GachaEarnManager::SaveDataKey) + ": " + what);
}
}  // namespace

// Depends on _saveData.earnMethod, so a result taken before the method changes no longer matches
// the stored value's cycle.
int32_t GachaEarnManager::PerUnlockAmount() const {
  return _saveData.earnMethod == EarnMethods::Matches ? _unlockEveryNMatches : UnlockEveryNPuzzles;
}

// Integer division drops the part inside the cycle: with a cycle of 225, 100 gives 0 and 300 gives
// 225.
int32_t GachaEarnManager::CycleStart(int32_t v, int32_t cycle) { return cycle > 0 ? (v / cycle) * cycle : 0; }

// With 75 per unlock, 0..74 is Common, 75..149 Rare and 150..224 Epic; 225 starts over at Common.
GachaMachineRarity GachaEarnManager::BandMachine(int32_t v, int32_t perUnlock) {
  if (perUnlock <= 0) return GachaMachineRarity::Common;
  switch ((v / perUnlock) % 3) {
    case 1: return GachaMachineRarity::Rare;
    case 2: return GachaMachineRarity::Epic;
    default: return GachaMachineRarity::Common;
  }
}

void GachaEarnManager::DetermineClaim(int32_t prevV, int32_t v, bool& shouldClaim,
                                      GachaMachineRarity& claimRarity) const {
  const int64_t p = std::max(1, PerUnlockAmount());
  // The threshold is the first multiple of p strictly above prevV, so standing on one does not
  // claim it again: with p = 75, going from 75 to 149 needs 150 and claims nothing.
  shouldClaim = v >= (prevV / p + 1) * p;
  claimRarity = shouldClaim ? BandMachine(prevV, static_cast<int32_t>(p)) : GachaMachineRarity::Common;
}

// Works out a win without touching the manager's state or the save; the caller stores e.record.
// The old and new values are returned unwrapped for the animations.
GachaEarnManager::Earned GachaEarnManager::Earn(const GachaEarnSaveData& before, int32_t matchCount, int32_t perUnlock,
                                                bool firstWin) {
  const int64_t p = std::max(1, perUnlock);
  const int64_t cycle = 3 * p;
  Earned e;
  e.record = before;
  e.oldValue = before.value;
  // Matches adds the level's match count, with a negative one taken as 0; the other method adds 1
  // per win.
  const int64_t gain = before.earnMethod == EarnMethods::Matches ? std::max(0, matchCount) : 1;
  e.newValue = static_cast<int32_t>(std::min<int64_t>(int64_t{before.value} + gain, std::numeric_limits<int32_t>::max()));
  e.claimNow = e.newValue >= (e.oldValue / p + 1) * p;
  // A capsule still waiting is never replaced: the earlier claim and its machine stay.
  const bool pending = before.shouldClaim;
  if (!pending) {
    e.record.shouldClaim = e.claimNow;
    // The machine comes from the old value, so it is the band just completed: with p = 75, going
    // from 70 to 80 passes 75 and earns Common, although 80 lies in the Rare band. Passing several
    // thresholds at once still makes one claim.
    e.record.machineRarity = e.claimNow ? BandMachine(e.oldValue, static_cast<int32_t>(p)) : GachaMachineRarity::Common;
  }
  // The first win grants a claim whatever the count, Rare unless one was already waiting. It
  // returns before the value is written, so record.value keeps its old progress.
  if (firstWin) {
    e.firstWin = true;
    e.record.shouldClaim = true;
    if (!pending) e.record.machineRarity = GachaMachineRarity::Rare;
    return e;
  }
  // Only the stored value wraps: with a cycle of 225, 220 + 10 is stored as 5 while e.newValue
  // stays 230.
  e.record.value = static_cast<int32_t>(e.newValue % cycle);
  e.sendEvents = e.claimNow && !pending;
  return e;
}

GachaEarnManager::GachaEarnSaveData GachaEarnManager::ReadRecord(const std::optional<std::string>& text,
                                                                 int32_t cycle) {
  GachaEarnSaveData d;
  if (!text || text->empty()) return d;
  nlohmann::ordered_json j;
  try {
    j = engine::JsonText::Parse(*text);
  } catch (const std::exception& ex) {
    Clamped(std::string("not JSON (") + ex.what() + "); starting from no progress");
    return d;
  }
  if (!j.is_object()) {
    Clamped("not a JSON object; starting from no progress");
    return d;
  }
  const auto member = [&j](const char* name) -> const nlohmann::ordered_json* {
    const auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
  };
  // An integer member as a 64-bit value, or nothing for any other kind of value.
  const auto integer = [](const nlohmann::ordered_json& v) -> std::optional<int64_t> {
    if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX));
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
  };
  if (const auto* v = member("shouldClaim")) {
    if (v->is_boolean()) {
      d.shouldClaim = v->get<bool>();
    } else {
      Clamped("shouldClaim is not true or false; read as false");
    }
  }
  if (const auto* v = member("machineRarity")) {
    const auto n = integer(*v);
    if (n && *n >= 0 && *n <= static_cast<int64_t>(GachaMachineRarity::Epic)) {
      d.machineRarity = static_cast<GachaMachineRarity>(*n);
    } else {
      Clamped("machineRarity " + Shown(*v) + " is no machine; read as Common (0)");
    }
  }
  if (const auto* v = member("earnMethod")) {
    const auto n = integer(*v);
    if (n && (*n == 0 || *n == 1)) {
      d.earnMethod = static_cast<EarnMethods>(*n);
    } else {
      Clamped("earnMethod " + Shown(*v) + " is no method; read as Puzzles (0)");
    }
  }
  // The stored value has to lie in 0..cycle-1. One past the cycle keeps its place within it, so
  // 230 in a cycle of 225 is read as 5.
  if (const auto* v = member("value")) {
    const auto n = integer(*v);
    if (!n) {
      Clamped("value " + Shown(*v) + " is not a whole number; read as 0");
    } else if (*n < 0) {
      Clamped("value " + std::to_string(*n) + " is negative; read as 0");
    } else if (cycle > 0 && *n >= cycle) {
      d.value = static_cast<int32_t>(*n % cycle);
      Clamped("value " + std::to_string(*n) + " lies past the cycle of " + std::to_string(cycle) + "; read as " +
              std::to_string(d.value));
    } else {
      d.value = static_cast<int32_t>(*n);
    }
  }
  return d;
}

std::string GachaEarnManager::NextRewardText(EarnMethods method, int32_t g) {
  // Whole sentences, so a translation can order its words freely; "%" is the count still to go.
  static constexpr const char* byMatches[3] = {engine::N_("Make % more matches to earn a Common Token"),
                                               engine::N_("Make % more matches to earn a Rare Token"),
                                               engine::N_("Make % more matches to earn a Epic Token")};
  static constexpr const char* byPuzzles[3] = {engine::N_("Beat % more puzzles to earn a Common Token"),
                                               engine::N_("Beat % more puzzles to earn a Rare Token"),
                                               engine::N_("Beat % more puzzles to earn a Epic Token")};
  const size_t rarity = static_cast<size_t>(std::clamp(g, 0, 2));
  return engine::tr(method == EarnMethods::Matches ? byMatches[rarity] : byPuzzles[rarity]);
}

void GachaEarnManager::ApplyTestTags(const std::string& tag) {
  // Segments are matched with both commas, so "rs11" is not found inside a longer name such as
  // "rs110".
  const auto has = [&tag](const char* segment) { return tag.find(segment) != std::string::npos; };
  _saveData.earnMethod = has(",rs11,") || has(",rs12,") ? EarnMethods::Puzzles : EarnMethods::Matches;
  _unlockEveryNMatches = has(",rs24,") ? 150 : 75;
  if (has(",rs12,")) _offerSecondaryGacha = true;
  if (has(",rs23,") || has(",rs24,")) _offerDoubleMatches = true;
}

void GachaEarnManager::Start() {
  // The method (and so the cycle) comes from the test tag before the stored value is checked
  // against the cycle.
  ApplyTestTags(QIV::Helpers::QIVAnalytics::Shared().TestTag());
  const EarnMethods method = _saveData.earnMethod;
  const int32_t cycle = 3 * PerUnlockAmount();
  _saveData = ReadRecord(QIVSave::LoadStoredText(SaveDataKey, "JSON"), cycle);
  _saveData.earnMethod = method;

  const int32_t v = _saveData.value;
  const int32_t s = CycleStart(v, cycle);
  if (gachaSlider) gachaSlider->UpdatePosition(v, s, s + cycle, true, 0, 0);
  ShowStars(s, v);
  if (closeButtonText) closeButtonText->text = engine::tr(_saveData.shouldClaim ? kClaimLabel : kNextLabel);
  ShowNextReward(s, v, v);
}

void GachaEarnManager::ShowStars(int32_t cycleStart, int32_t unlockedThrough) {
  const int32_t p = PerUnlockAmount();
  for (int k = 2; k >= 0; --k) {
    GachaStar* star = gachaStars[static_cast<size_t>(k)];
    if (!star) continue;
    // With p = 75 and a cycle start of 0 the targets are 75, 150 and 225, so progress of 160
    // unlocks the first two stars.
    const int32_t target = cycleStart + (k + 1) * p;
    star->SetTargetCount(target);
    star->SetUnlockedImmediate(unlockedThrough >= target);
  }
}

// progressForStar picks the reward named and shownValue the count left. After a win from 70 to 80
// with p = 75, the text still names the Common token, and its -5 left is clamped to 0.
void GachaEarnManager::ShowNextReward(int32_t cycleStart, int32_t progressForStar, int32_t shownValue) {
  const int32_t p = PerUnlockAmount();
  int32_t g = 2;
  for (int32_t k = 0; k < 2; ++k) {
    if (progressForStar < cycleStart + (k + 1) * p) {
      g = k;
      break;
    }
  }
  if (!nextClaimCounter) return;
  nextClaimCounter->SetReplacementString(NextRewardText(_saveData.earnMethod, g));
  const int64_t left = int64_t{cycleStart} + int64_t{g + 1} * p - shownValue;
  nextClaimCounter->SetCount(static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX)), true, 0);
}

void GachaEarnManager::PuffCloseButtonIn(float delay, bool claim) {
  if (closeButtonText) closeButtonText->text = engine::tr(claim ? kClaimLabel : kNextLabel);
  if (closeButtonPuffer) closeButtonPuffer->PuffIn(delay);
}

bool GachaEarnManager::LogLevelBeat(int32_t matchCount) {
  if (!MenuFlags::UseCollection()) {
    PuffCloseButtonIn(noCollectionDelay, false);
    return false;
  }
  if (closeButtonPuffer) closeButtonPuffer->SetScale(0);
  const int32_t p = PerUnlockAmount();
  const Earned e = Earn(_saveData, matchCount, p, LevelProgressionManager::CurrentLevel() == 1);
  _saveData = e.record;
  // Saved before any animation starts, so what the screen shows never runs ahead of the record.
  SaveData();
  if (e.firstWin) {
    PuffCloseButtonIn(closeButtonDelay, true);
    return true;
  }

  const int32_t cycle = 3 * p;
  // Earn has wrapped the stored value, so s is 0 here, while e.newValue may pass the cycle's end.
  // That lets a win from 220 to 230 in a cycle of 225 fill the slider and reach the third star.
  const int32_t s = CycleStart(_saveData.value, cycle);
  // Drawn from the old value, so a star reached by this win is still locked when its delayed
  // unlock plays below.
  ShowStars(s, e.oldValue);
  ShowNextReward(s, e.oldValue, e.newValue);
  if (gachaSlider) gachaSlider->UpdatePosition(e.newValue, s, s + cycle, false, sliderDelay, 0);
  PuffCloseButtonIn(closeButtonDelay, _saveData.shouldClaim);
  // A claim left from an earlier win also gets past this check, so the method returns true for it,
  // but sendEvents keeps it from being reported again.
  if (!_saveData.shouldClaim) return false;

  if (e.sendEvents) {
    auto& analytics = QIV::Helpers::QIVAnalytics::Shared();
    analytics.SendEvent("cEarnMachine");
    analytics.SendEventOnce("cEarnMachineFst");
    switch (_saveData.machineRarity) {
      case GachaMachineRarity::Epic:
        analytics.SendEvent("cEarnEpicMachine");
        analytics.SendEventOnce("cEarnEpicMachineFst");
        break;
      case GachaMachineRarity::Rare:
        analytics.SendEvent("cEarnRareMachine");
        analytics.SendEventOnce("cEarnRareMachineFst");
        break;
      case GachaMachineRarity::Common:
        analytics.SendEvent("cEarnCommonMachine");
        analytics.SendEventOnce("cEarnCommonMachineFst");
        break;
    }
  }
  if (e.claimNow) {
    // Searched from the top, so the highest target reached is the one unlocked: from 140 to 155
    // with p = 75, 225 is out of reach and 150 matches.
    for (int k = 2; k >= 0; --k) {
      if (int64_t{s} + int64_t{k + 1} * p <= e.newValue) {
        if (GachaStar* star = gachaStars[static_cast<size_t>(k)]) star->UnlockWithDelay(starUnlockDelay);
        break;
      }
    }
  }
  return true;
}

void GachaEarnManager::PressCloseButton() {
  // The claim's unlock, its opening record and this record commit together: a kill in between
  // can neither grant a second claim nor lose the icon.
  QIVSave::Transaction commit;
  if (_saveData.shouldClaim) {
    _saveData.shouldClaim = false;
    if (openGacha) openGacha(_saveData.machineRarity);
    SaveData();
  }
  if (closeButtonPuffer) closeButtonPuffer->PuffOut(0);
  // The transaction lives until the method ends, so loadNewLevel runs inside it too.
  if (loadNewLevel) loadNewLevel();
}

// Drops progress back to the last completed step: with p = 75, 100 becomes 75. A value already on
// a step returns false with nothing saved, and a waiting claim is left alone.
bool GachaEarnManager::RetractStreak() {
  const int32_t p = PerUnlockAmount();
  const int32_t v = _saveData.value;
  const int32_t retracted = (v / p) * p;
  if (retracted == v) return false;
  _saveData.value = retracted;
  SaveData();
  const int32_t s = CycleStart(v, 3 * p);
  if (gachaSlider) gachaSlider->UpdatePosition(retracted, s, s + 3 * p, false, 0, 0);
  return true;
}

void GachaEarnManager::ForceHideCloseButton() {
  if (!closeButtonPuffer) return;
  // Stopped before scaling, or a puff still in progress could make the button grow again.
  closeButtonPuffer->StopPuffing();
  closeButtonPuffer->SetScale(0);
}

void GachaEarnManager::ForceShowCloseButton() {
  if (!closeButtonPuffer) return;
  closeButtonPuffer->SetScale(1);
  closeButtonPuffer->PuffIn(0);
}

void GachaEarnManager::SaveData() { QIVSave::SaveJsonObject(SaveDataKey, _saveData); }

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"GachaEarnManager", engine::ResetStage::Game,
                                                           &game::GachaEarnManager::Reset};
}  // namespace
