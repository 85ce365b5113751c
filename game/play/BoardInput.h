#pragma once
// The hand controller: a press on an uncovered board tile moves it into the hand (next to the
// tiles of its icon), triples play out, seven unmatched tiles lose the level; a continue pulls
// tiles from the board to complete triples. Saves and restores the hand, counts seconds of play.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "game/play/BoardBuilder.h"
#include "game/play/MoveLog.h"
#include "game/rules/HandRules.h"
#include "game/rules/HandTile.h"
#include "game/save/SavedInt.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

class TilePool;

class BoardInput : public engine::Component {
 public:
  static constexpr const char* HandSaveKey = "KM_HandData";
  // True while the board in play is not the level's (the puzzle of the day): a filled hand is
  // then no level lost.
  std::function<bool()> boardNotLevel;
  static constexpr int32_t SortingOrderSpace = HandRules::SortingOrderSpace;
  static constexpr int32_t MaxHand = HandRules::MaxHand;
  // Hand tiles (and tiles flying into the hand) draw above every board tile, whatever their order.
  static constexpr int32_t HandSortingLayer = 1;

  GameStateSaver* saveManager = nullptr;
  TilePool* tilePool = nullptr;
  LoseScreens* gameLoseManager = nullptr;
  engine::Transform* initialPosition = nullptr;
  engine::Transform* handHolder = nullptr;
  float xOffsetPerTile = 1.1f;
  QIV::EngineHelpers::SoundGroup selectPieceSound;
  QIV::EngineHelpers::SoundGroup createMatchSound;
  bool soundEnabled = true;

  static BoardInput* Main() { return _main; }
  static int32_t HandSize() { return _main ? _main->HandFullness() : 0; }
  static int32_t GameTime();
  static void Reset();

  int32_t HandFullness() const;
  const std::vector<HandTile>& Hand() const { return _hand; }
  int ActiveRemoveRoutines() const { return _activeRemoveRoutineCount; }

  // What one move did. A refused move changed nothing.
  struct MoveOutcome {
    enum class Refusal {
      None,
      NoBoard,   // no level in play
      Blocked,   // a screen over the board (menu, lost state, capsule, popup) holds play
      NoTile,    // the position holds no tile (or lies outside the board)
      Covered,   // a tile of a higher layer covers it
      HandFull,  // seven unmatched tiles already: never an eighth
    };
    bool taken = false;
    bool triple = false;  // the tile completed a triple
    bool won = false;     // it was the board's last tile
    bool lost = false;    // seven unmatched tiles in the hand now
    Refusal refusal = Refusal::None;
  };

  // The one way a move is made, whoever chose it (a tap through GetPress, a key cursor, a bot, a
  // hint, a test): takes the uncovered tile at p into the hand under the rules, commits everything
  // the move changes (board, hand, move log, and a win's level and screens) in one transaction,
  // and starts the tile's flight into its slot. Refused while a screen holds play.
  MoveOutcome ExecuteMove(const BoardPosition& p);

  // Taking back the newest move: the tile flies back to its cell, a triple it completed gives its
  // two other tiles back to the hand, a lost state it caused ends; board, hand and log are one
  // commit. Refused with nothing to take back, over a won board, while a continue is under way or
  // while any screen but the lost state holds play.
  enum class UndoRefusal { None, NothingToUndo, Won, Blocked, LogMismatch };
  UndoRefusal CanUndo() const;
  UndoRefusal UndoLastMove();
  const MoveLog& Moves() const { return _moves; }

  void AddToHand(const BoardBuilder::Entry& kvPair, bool checkForGameOver);
  int32_t GetNextSortingOrder(int32_t tileIconId) const;
  void AdjustHandDisplay();
  void CheckForMatches(bool& foundMatch);
  void CreateMatch(size_t index1, size_t index2, size_t index3);
  bool CheckForGameOver(bool sendLog);
  void FreeUpHandCheat();
  int32_t GetOptimalIconToClear() const;
  void ClearHandForGameReset();
  void SaveHand();
  // Restores the stored hand; a hand that does not fit the board in play is dropped (logged) and
  // false is returned so the caller rebuilds the level from the board alone.
  bool LoadHand();
  void InitializeToHand(const HandTileSaveData& entry);
  // Every icon comes in whole triples, so the tiles missing from the board per icon are exactly
  // the unmatched hand: used when the stored hand is unusable.
  void RebuildHandFromBoard();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Moves the display of a tile the rules just added into its slot, plays out its triples, sounds,
  // saves, and declares the loss.
  void ShowAdded(TileDisplay* display, const HandRules::AddResult& added, bool checkForGameOver);
  void PlayOutMatch(size_t index1, size_t index2, size_t index3);
  engine::Routine PlayOutTriple(TileDisplay* a, TileDisplay* b, TileDisplay* c);
  engine::Routine HandFreeingWait();
  void ReturnToPool(TileDisplay* d);
  // Tiles on the board per icon id, for ids below `below` (the vector ends at the largest seen).
  std::vector<int32_t> BoardIconCounts(int32_t below) const;

  // The unmatched hand tile with that icon and order key; -1 when there is none.
  int FindUnmatched(int32_t icon, int32_t key) const;

  BoardBuilder* _boardBuilder = nullptr;
  MoveLog _moves;
  std::vector<HandTile> _hand;
  std::vector<HandTileSaveData> _handSaveDataBuffer;
  bool _debugBoardInput = false;
  float _secondCounter = 0;
  int _activeRemoveRoutineCount = 0;
  std::vector<engine::RoutineHandle> _playOuts;

  static inline BoardInput* _main = nullptr;
  static inline std::unique_ptr<SavedInt> _gameTime;
};

}  // namespace game
