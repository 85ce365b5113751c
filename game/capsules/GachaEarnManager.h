#pragma once
// Capsule earning: wins advance a progress value in cycles of three stars (by matches made, or by
// puzzles beaten in some test groups); reaching star 1, 2 or 3 of a cycle earns a Common, Rare or
// Epic machine. The level-complete screen shows the progress as a slider with three stars and a
// line of what is left to the next capsule, and its main button reads "Claim Reward" while a
// capsule waits; the press hands the capsule to the opening flow and moves on to the next level.
//
// The record {"shouldClaim","machineRarity","earnMethod","value"} lives under
// "KM_GachaEarnSaveData" and changes only at a win, a claim and a retraction, each saved at once.
// A hand-edited record (negative or oversized value, unknown rarity or method, wrong member
// types) is clamped member by member on load, with one log line per member.
//
// Process-wide state: the two offer flags, which test tags only ever switch on; Reset
// clears them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "engine/Component.h"
#include "engine/TextRenderer.h"
#include "game/catalogue/GachaMachineRarity.h"
#include "sdk/saving/RecordJson.h"

namespace game {

class GachaSliderFill;
class GachaStar;
class CounterText;
class Puffer;

class GachaEarnManager : public engine::Component {
 public:
  enum class EarnMethods : int32_t { Puzzles = 0, Matches = 1 };

  struct GachaEarnSaveData {
    bool shouldClaim = false;
    GachaMachineRarity machineRarity = GachaMachineRarity::Common;
    EarnMethods earnMethod = EarnMethods::Puzzles;
    int32_t value = 0;

    static constexpr auto Fields() {
      return std::make_tuple(QIV::Saving::Field("shouldClaim", &GachaEarnSaveData::shouldClaim),
                             QIV::Saving::Field("machineRarity", &GachaEarnSaveData::machineRarity),
                             QIV::Saving::Field("earnMethod", &GachaEarnSaveData::earnMethod),
                             QIV::Saving::Field("value", &GachaEarnSaveData::value));
    }
    bool operator==(const GachaEarnSaveData&) const = default;
  };

  // What one credited win does to the record; no display, store or clock involved.
  struct Earned {
    GachaEarnSaveData record;  // to store
    int32_t oldValue = 0;
    int32_t newValue = 0;  // old + gain, not reduced (a completed cycle shows a full bar)
    bool claimNow = false;   // this win reached the next star
    bool firstWin = false;   // the very first puzzle: a Rare claim, progress untouched
    bool sendEvents = false;  // a new machine was earned and is the one now waiting
  };

  static constexpr const char* SaveDataKey = "KM_GachaEarnSaveData";
  static constexpr float SliderDuration = 2.0f;
  static constexpr int32_t UnlockEveryNPuzzles = 4;

  // Acts at its first frame and on calls.
  GachaEarnManager() { SetReceivesFrameCalls(false); }

  // Configured references; any may be missing (tests, the first-win screen).
  GachaSliderFill* gachaSlider = nullptr;
  Puffer* closeButtonPuffer = nullptr;
  engine::TextRenderer* closeButtonText = nullptr;
  std::array<GachaStar*, 3> gachaStars{nullptr, nullptr, nullptr};
  CounterText* nextClaimCounter = nullptr;
  // The capsule opening flow, told of a claim inside the claim's save transaction.
  std::function<void(GachaMachineRarity)> openGacha;
  // The menu controller's next level.
  std::function<void()> loadNewLevel;
  // Seconds before the main button grows in after a win, and after a win with the collection off.
  float closeButtonDelay = 4.5f;
  float noCollectionDelay = 2.5f;
  float starUnlockDelay = 4.0f;
  float sliderDelay = SliderDuration;

  int32_t UnlockEveryNMatches() const { return _unlockEveryNMatches; }
  int32_t PerUnlockAmount() const;
  static bool OfferSecondaryGacha() { return _offerSecondaryGacha; }
  static bool OfferDoubleMatches() { return _offerDoubleMatches; }
  static void Reset() { _offerSecondaryGacha = _offerDoubleMatches = false; }

  // Credits a won level (called after the level number has advanced); true while a capsule waits.
  bool LogLevelBeat(int32_t matchCount);
  void PressCloseButton();
  bool RetractStreak();
  void DetermineClaim(int32_t prevV, int32_t v, bool& shouldClaim, GachaMachineRarity& claimRarity) const;
  void ForceHideCloseButton();
  void ForceShowCloseButton();
  void SaveData();

  const GachaEarnSaveData& Data() const { return _saveData; }
  EarnMethods Method() const { return _saveData.earnMethod; }

  // The rules, as plain functions: P is the per-star amount, C = 3P the cycle.
  static int32_t CycleStart(int32_t v, int32_t cycle);
  static GachaMachineRarity BandMachine(int32_t v, int32_t perUnlock);
  static Earned Earn(const GachaEarnSaveData& before, int32_t matchCount, int32_t perUnlock, bool firstWin);
  // The record a stored text reads as: members of the wrong type or out of range fall back to
  // their defaults (value: clamped into 0 .. cycle - 1), each logged once. Empty text: defaults.
  static GachaEarnSaveData ReadRecord(const std::optional<std::string>& text, int32_t cycle);
  // "Make % more matches to earn a Common Token" and the like, for star g (0, 1, 2).
  static std::string NextRewardText(EarnMethods method, int32_t g);

 protected:
  void Start() override;

 private:
  void ApplyTestTags(const std::string& tag);
  void ShowStars(int32_t cycleStart, int32_t unlockedThrough);
  void ShowNextReward(int32_t cycleStart, int32_t progressForStar, int32_t shownValue);
  void PuffCloseButtonIn(float delay, bool claim);

  GachaEarnSaveData _saveData;
  int32_t _unlockEveryNMatches = 75;
  static inline bool _offerSecondaryGacha = false;
  static inline bool _offerDoubleMatches = false;
};

}  // namespace game
