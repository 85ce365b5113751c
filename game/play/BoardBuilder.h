#pragma once
// Owns the level in play: builds a board from a puzzle (icons dealt in whole triples), restores the
// saved board at start, lays tiles out, keeps their uncovered looks current, removes the tiles the
// player takes and declares the win when the board is empty.
//
// Runs its first-frame step before the save manager's restore (see ExecutionOrder).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/TextRenderer.h"
#include "game/board/BoardTrie.h"
#include "game/play/GameStateSaver.h"
#include "game/play/LevelScreens.h"
#include "game/play/LoseScreens.h"
#include "game/rules/BoardTile.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/board/PuzzleData.h"
#include "sdk/saving/PersistentBool.h"
#include "game/save/SavedInt.h"

namespace QIV::EngineHelpers {
class AspectRatioManager;
}

namespace game {

class TilePool;
class Puffer;
class LevelCompleteAnimation;
class BoardInput;
class AspectRatioBoardFitter;
class DealSolver;

class BoardBuilder : public engine::Component {
 public:
  using Entry = std::pair<BoardPosition, BoardTile>;
  static constexpr const char* CurrentBoardMatchesKey = "KM_CurrentBoardMatches";
  // The player's setting: deal only boards the solver proves winnable (off: deal as dealt).
  static constexpr const char* WinnableDealsKey = "KM_WinnableDeals";
  // Under that setting a level is re-dealt with the next seed at most this many times, each deal
  // searched at most this many states; when none is proven winnable the first deal stands.
  static constexpr int32_t MAX_DEALS = 24;
  static constexpr uint64_t DEAL_SEARCH_STATES = 20'000;
  static constexpr int ExecutionOrderValue = -50;
  int ExecutionOrder() const override { return ExecutionOrderValue; }
  BoardBuilder();
  ~BoardBuilder() override;

  // Configured references.
  GameStateSaver* saveManager = nullptr;
  TilePool* pool = nullptr;
  engine::Transform* tileMasterHolder = nullptr;
  LevelScreens* menuManager = nullptr;
  LoseScreens* gameLoseManager = nullptr;
  const PuzzleBuilder* puzzleBuilder = nullptr;
  AspectRatioBoardFitter* boardFitter = nullptr;
  // Re-fits the whole screen once a board is built (the layout gives the board its height).
  QIV::EngineHelpers::AspectRatioManager* arManager = nullptr;
  Puffer* levelNamePuffer = nullptr;
  LevelCompleteAnimation* levelCompleteAnimation = nullptr;  // the win's celebration; none: no celebration
  engine::TextRenderer* levelNameText = nullptr;
  // Whether the level title can be seen now (no notice, popup or menu over it); the title waits
  // for it instead of puffing in and out unseen. None: at once.
  std::function<bool()> titleSeen;
  // Told when a new game starts and when one is won (the app hooks report them); the scene wires
  // them, so play never reaches up to the hooks.
  std::function<void()> onGameStarted;
  std::function<void()> onGameWon;
  // Told when a new level (or a retry) has been dealt: per-level allowances start again.
  std::function<void()> onNewPuzzle;
  // Takes the win of a board that is not the level's (the puzzle of the day): true when it did, and
  // the level's win (its progress, streaks, credit and hook) is not counted.
  std::function<bool()> takeWin;
  // Names the board in play in place of "Puzzle #N" when it returns a text.
  std::function<std::string()> boardTitle;
  float tileSize = 1.0f;
  float tilePadding = 0.04f;
  // Winnable deals for this run whatever the stored setting says (the --winnable-deals flag).
  bool winnableDeals = false;

  BoardTrie& Board() { return *_board; }
  const BoardTrie& Board() const { return *_board; }
  bool HasBoard() const { return _board != nullptr; }
  const std::vector<Entry>& BoardDisplay() const { return _boardDisplay; }

  static int32_t TotalMatches() { return _currentBoardMatches; }
  static int32_t CurrentTileVariance();
  static bool GameWonInterstitialJustShown();
  static void SetGameWonInterstitialJustShown(bool shown);
  static void Reset();
  bool WinnableDealsWanted() const;
  static void SetWinnableDealsSetting(bool on);

  void SetTestTags();
  void CreateNewPuzzle(float delay);
  void BuildBoard(PuzzleData puzzle, float delay);
  // A board already dealt (its positions in dealt order, the icon of each): laid out as it is,
  // never dealt again, so the same deal stands on every machine.
  void BuildDeal(const PuzzleData& dealt, const std::vector<int32_t>& ids, float delay);
  static PuzzleData BuildLevel1();
  static PuzzleData BuildLevel2();
  static std::vector<int32_t> GetGroupDivisions(int32_t tripleCount, int32_t iconVariants);
  // The new-game interstitial is skipped only right after a game-won one, for ordinary installs.
  static bool ShouldShowNewGameInterstitial(const std::string& mediaSource, bool gameWonJustShown,
                                            const std::string& testTag);
  void LoadPuzzle(bool& success);
  void SavePuzzle();
  void BuildBoardOffOfSaveState();
  void ClearBoard();
  void ClearHand();
  void DisplayLevelNumber(float delay);
  // "Puzzle #N" for the level in play, or for the level just won while its level-complete screen
  // is up (the counter has moved on by then).
  static std::string LevelTitle();
  std::string Title() const;
  // Shows a title whose delay is over if it can be seen now (the screen stack's changes call it).
  void TryShowTitle();
  void UpdatePositions();
  void UpdateExposures();
  // After the tile at removed left the board: only tiles it could cover (lower, at most one cell
  // away) can change, and a move must not test the whole board again.
  void UpdateExposuresUnder(const BoardPosition& removed);
  const Entry* GetPress(engine::Vec2 touchPos) const;
  const Entry* GetTileWithIndex(int32_t index) const;
  BoardTile RemoveTile(const BoardPosition& position);
  // The display side of a tile the rules already took off the board: leaves the list, exposures
  // are refreshed. No win check (the caller has the rules' answer).
  BoardTile DetachTile(const BoardPosition& position);
  BoardTile DebugRemoveFirstTile(BoardPosition& position);
  // A tile taken back (an undo): the cell holds it again and its display flies there from
  // wherever it is; the board's uncovered states follow.
  void RestoreTile(const BoardPosition& position, int32_t icon, TileDisplay* display);
  // The board's icons were dealt again (a shuffle): each tile shows its cell's icon, growing it anew.
  void ShowDealtIcons();
  void WinGame();

  int32_t MaxUniqueIcons() const { return _maxUniqueIcons; }
  int32_t CyclicalVariance() const { return _cyclicalVariance; }
  // Local (holder) target of a board position on screen; row 0 is the top row.
  engine::Vec3 LayoutPosition(const BoardPosition& p) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void AddTile(const BoardPosition& p, int32_t id, float delay, float maxDelayMult);
  void PlaceDeal(const PuzzleData& puzzle, const PuzzleData& dealt, const std::vector<int32_t>& ids, float delay);
  void FitBoard(int32_t w, int32_t h);
  int FindIndex(const BoardPosition& p) const;
  engine::Routine ShowTitleWhenSeen(float delay);
  // Re-deals puzzle (in dealt, ids) with seed + 1, + 2, ... until the solver proves a deal winnable.
  void ChooseWinnableDeal(const PuzzleData& puzzle, int32_t seed, PuzzleData& dealt, std::vector<int32_t>& ids);

  std::unique_ptr<BoardTrie> _board;
  std::vector<Entry> _boardDisplay;  // insertion order is the press and search order
  int32_t _maxWidth = 0, _maxHeight = 0;
  BoardInput* _input = nullptr;
  int32_t _maxUniqueIcons = 12;
  int32_t _cyclicalVariance = 3;
  bool _showLevelProgression = true;
  bool _exposuresShown = false;  // every display of this board has been told its state once
  std::unique_ptr<DealSolver> _solver;  // made on the first re-deal
  engine::RoutineHandle _title;
  bool _titleDue = false;  // its delay is over; it shows once it can be seen
  engine::Delegate<>::Subscription _stackChanged;

  static inline int32_t _currentBoardMatches = 0;
  static inline std::unique_ptr<SavedInt> _currentTileVariance;
  static inline std::unique_ptr<QIV::Saving::PersistentBool> _gameWonInterstitialJustShown;
  static inline std::unique_ptr<QIV::Saving::PersistentBool> _winnableDealsSetting;
};

}  // namespace game
