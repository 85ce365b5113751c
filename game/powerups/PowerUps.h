#pragma once
// The bottom bar's three power-ups, each with a per-level allowance shown as a count badge:
// Undo takes back the newest move, Hint shows a tile whose take keeps the level winnable (or says
// that no move wins), Shuffle deals the board's icons again among their cells (with winnable
// deals on, until the solver proves the position winnable, under the board builder's budget).
// At zero allowance a press watches a rewarded ad (the continue's placement and path) for one
// more, when an ad is ready. A button is live exactly when a press would act now.
//
// Allowances per level: 3 undos, 2 hints, 1 shuffle, unless the remote configuration says
// otherwise ("powerup_undos_per_level", "powerup_hints_per_level", "powerup_shuffles_per_level",
// whole numbers 0..99). What is left is saved ("KM_UndosLeft", "KM_HintsLeft", "KM_ShufflesLeft")
// and filled again when a level is dealt. Each use is an analytics event named for the power-up and
// what it did (EventName): "cPowerUpUndo", "cPowerUpShuffle", "cPowerUpHint", "cPowerUpHintGuess"
// (the solver ran out of budget: the greedy rule's tile), "cPowerUpHintNoWin", with "Rewarded"
// appended when an ad granted it; "cPowerUpUndoAdClosed" / "...AdFailed" when the ad gave nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Translate.h"
#include "engine/Component.h"
#include "engine/TextRenderer.h"
#include "game/board/BoardPosition.h"
#include "game/save/SavedInt.h"
#include "game/solver/HintSearch.h"
#include "sdk/helpers/QIVAdHelper.h"

namespace game {

class BoardBuilder;
class BoardInput;
class GameButton;
class PaletteSetterSR;

enum class PowerUp { Undo = 0, Shuffle = 1, Hint = 2 };

class PowerUps : public engine::Component {
 public:
  static constexpr int Count = 3;
  static constexpr int MaxAllowance = 99;
  static constexpr float HintSeconds = 1.2f;     // the hinted tile wiggles this long
  static constexpr float MessageSeconds = 3.0f;  // the "no winning move" line stays this long
  static constexpr const char* NoWinningMoveText = engine::N_("No move wins from here: Undo, or Retry");

  BoardBuilder* boardBuilder = nullptr;
  BoardInput* boardInput = nullptr;
  std::array<GameButton*, Count> buttons{};
  std::array<engine::TextRenderer*, Count> badges{};
  std::array<engine::GameObject*, Count> badgeObjects{};
  std::array<PaletteSetterSR*, Count> discs{};  // the buttons' discs, greyed while nothing would act
  // On the lost prompt and on the menu's level-lost screen, where the bar takes no presses.
  std::array<GameButton*, 2> lostUndoButtons{};
  engine::TextRenderer* message = nullptr;
  // Deal only winnable positions (the board builder's setting) when shuffling.
  bool winnableShuffles() const;

  static const char* Name(PowerUp p);
  static const char* SaveKey(PowerUp p);
  static const char* RemoteKey(PowerUp p);
  static int32_t DefaultAllowance(PowerUp p);
  // The per-level allowance: the remote value when it reads as 0..99, else the default.
  static int32_t AllowancePerLevel(PowerUp p);
  static std::string EventName(PowerUp p, const std::string& outcome, bool rewarded);

  int32_t Left(PowerUp p) const;
  // The power-up has something to do now (allowance aside).
  bool Possible(PowerUp p) const;
  // A press would act now: something to do, and allowance left or a rewarded ad ready.
  bool CanAct(PowerUp p) const;
  bool WatchingAd() const { return _watching; }
  const HintSearch::Answer& LastHint() const { return _lastHint; }

  // A press of the power-up's button.
  void Press(PowerUp p);
  // The power-up itself, spending one of its allowance when it acted; false when it did nothing.
  bool Use(PowerUp p, bool rewarded = false);
  void RefillForNewLevel();
  // Reads the allowances from the store again (a level put back after the puzzle of the day).
  void ReloadAllowances();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Undo();
  bool Hint();
  bool Shuffle();
  void Spend(PowerUp p);
  void Report(PowerUp p, const std::string& outcome, bool rewarded) const;
  void ShowMessage(const std::string& text);
  void Refresh();
  bool AdReady() const;
  engine::Routine WatchForMore(PowerUp p);
  engine::Routine Wiggle(engine::Transform* t);
  engine::Routine HideMessage();

  std::array<std::unique_ptr<SavedInt>, Count> _left;
  std::unique_ptr<HintSearch> _hints;
  HintSearch::Answer _lastHint;
  bool _watching = false;
  QIV::Helpers::RewardedResult _adResult = QIV::Helpers::RewardedResult::Failed;
  engine::RoutineHandle _wiggle, _messageTimer;
  engine::Transform* _wiggling = nullptr;
  uint32_t _shuffles = 0;
  uint64_t PositionKey() const;
  bool _noWinKnown = false;
  uint64_t _noWinKey = 0;
};

}  // namespace game
