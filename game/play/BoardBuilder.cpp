#include "game/play/BoardBuilder.h"
#include "engine/ProcessState.h"
#include "game/motion/LevelCompleteAnimation.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RandomSource.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "engine/Translate.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/progression/PlayerRecord.h"
#include "game/puzzle/IconDeal.h"
#include "game/screens/MenuFlags.h"
#include "game/solver/DealSolver.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

namespace {
std::string Upper(std::string s) {
  // The cast to unsigned char is needed: toupper is undefined for negative values, which a plain
  // char above 127 can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Defined here because the header just forward-declares DealSolver, and destroying the unique_ptr
// to it needs the complete type.
BoardBuilder::BoardBuilder() = default;
BoardBuilder::~BoardBuilder() = default;

// Until Awake has created the saved value this gives 12, the same default Awake uses.
int32_t BoardBuilder::CurrentTileVariance() { return _currentTileVariance ? _currentTileVariance->Value() : 12; }

bool BoardBuilder::GameWonInterstitialJustShown() {
  return _gameWonInterstitialJustShown && _gameWonInterstitialJustShown->Value();
}

void BoardBuilder::SetGameWonInterstitialJustShown(bool shown) {
  if (_gameWonInterstitialJustShown) _gameWonInterstitialJustShown->SetValue(shown);
}

void BoardBuilder::Reset() {
  _currentBoardMatches = 0;
  _currentTileVariance.reset();
  _gameWonInterstitialJustShown.reset();
  _winnableDealsSetting.reset();
}

// Either source is enough; before Awake has created the setting, just the run's flag counts.
bool BoardBuilder::WinnableDealsWanted() const {
  return winnableDeals || (_winnableDealsSetting && _winnableDealsSetting->Value());
}

// Has no effect before Awake. The value is read when a board is built, so the board in play keeps
// its deal.
void BoardBuilder::SetWinnableDealsSetting(bool on) {
  if (_winnableDealsSetting) _winnableDealsSetting->SetValue(on);
}

void BoardBuilder::Awake() {
  _currentTileVariance = std::make_unique<SavedInt>("KM_TileVariance", 12);
  scene().time().SetTargetFrameRate(60);
  _input = gameObject().GetComponent<BoardInput>();
  _gameWonInterstitialJustShown =
      std::make_unique<QIV::Saving::PersistentBool>("KM_GameWonInterstitialJustShown", false);
  _winnableDealsSetting = std::make_unique<QIV::Saving::PersistentBool>(WinnableDealsKey, false);
}

void BoardBuilder::Start() {
  if (!_input) _input = gameObject().GetComponent<BoardInput>();  // added after this component
  // Cleared at every start; written only when set, so a start writes each key once.
  if (GameWonInterstitialJustShown()) SetGameWonInterstitialJustShown(false);
  SetTestTags();
}

// The limits are passed on by CreateNewPuzzle, so calling this in mid-level leaves the current
// board as it is.
void BoardBuilder::SetTestTags() {
  _showLevelProgression = true;
  if (QIVAnalytics::Shared().TestTagContains(",pd02,")) {
    _maxUniqueIcons = 24;
    _cyclicalVariance = 11;
  } else {
    _maxUniqueIcons = 12;
    _cyclicalVariance = 3;
  }
}

bool BoardBuilder::ShouldShowNewGameInterstitial(const std::string& mediaSource, bool gameWonJustShown,
                                                 const std::string& testTag) {
  const std::string source = Upper(mediaSource);
  // One true condition is enough. Source names match anywhere in the upper-cased text, while the
  // tag must appear with both its commas, so ",ad011," does not count.
  return source.find("ADACTION") != std::string::npos || source.find("TAPJOY") != std::string::npos ||
         !gameWonJustShown || testTag.find(",ad01,") != std::string::npos;
}

void BoardBuilder::CreateNewPuzzle(float delay) {
  QIVSave::Transaction commit;
  if (onGameStarted) onGameStarted();
  const std::string source = QIVSave::LoadString("AF_Attr-mediaSource", "qiv-null");
  if (ShouldShowNewGameInterstitial(source, GameWonInterstitialJustShown(), QIVAnalytics::Shared().TestTag())) {
    if (QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared()) {
      ads->ShowFull(QIV::Helpers::Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME"), true);
    }
  }
  SetGameWonInterstitialJustShown(false);
  DisplayLevelNumber(1.5f);
  ClearBoard();
  if (_input) _input->ClearHandForGameReset();
  TileLookup::ResetLookup();
  if (!puzzleBuilder) {
    engine::Log::Error("BoardBuilder", "no puzzle builder configured");
    return;
  }
  BuildBoard(puzzleBuilder->BuildSquarePuzzle(_maxUniqueIcons, _cyclicalVariance, -1), delay);
  if (gameLoseManager) gameLoseManager->ResetForNewPuzzle();
  if (onNewPuzzle) onNewPuzzle();
}

PuzzleData BoardBuilder::BuildLevel1() {
  // Nine tiles make three triples. Each upper tile sits half a step right and down, across two
  // lower ones: {0, 0, 1} overlaps {0, 0, 0} and {1, 0, 0}. The order of the list matters, since
  // BuildBoard does not shuffle this board.
  PuzzleData p(6, 4, 2);
  p.iconVarianceCount = 3;
  p.tilePositions = {{0, 0, 0}, {1, 0, 0}, {2, 3, 0}, {4, 0, 0}, {5, 0, 0}, {3, 3, 0}, {0, 0, 1}, {4, 0, 1}, {2, 2, 1}};
  return p;
}

PuzzleData BoardBuilder::BuildLevel2() {
  // 12 + 8 + 4 = 24 tiles, so 8 triples; keep the total divisible by three when editing. The two
  // lower layers are rings with an open middle, and the top layer lies over it. Unlike the first
  // board, this one is shuffled.
  PuzzleData p(4, 4, 3);
  p.iconVarianceCount = 3;
  const int32_t l0[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {3, 1}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};
  const int32_t l1[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  const int32_t l2[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
  for (const auto& c : l0) p.tilePositions.push_back({c[0], c[1], 0});
  for (const auto& c : l1) p.tilePositions.push_back({c[0], c[1], 1});
  for (const auto& c : l2) p.tilePositions.push_back({c[0], c[1], 2});
  return p;
}

std::vector<int32_t> BoardBuilder::GetGroupDivisions(int32_t tripleCount, int32_t iconVariants) {
  return IconDeal::GroupDivisions(tripleCount, iconVariants, TileLookupSettings::MaxTileVariation());
}

// On entry dealt and ids hold the deal made from seed; on return they hold the one to build. Deal
// number n uses seed + n - 1, so with seed 100 a proof on the third deal means seed 102.
void BoardBuilder::ChooseWinnableDeal(const PuzzleData& puzzle, int32_t seed, PuzzleData& dealt,
                                      std::vector<int32_t>& ids) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  if (!_solver) _solver = std::make_unique<DealSolver>(size_t{1} << 18);
  SolveLimits limits;
  limits.maxNodes = DEAL_SEARCH_STATES;
  // The loop overwrites both outputs, so the incoming deal is copied first.
  const PuzzleData first = dealt;
  const std::vector<int32_t> firstIds = ids;
  int32_t deals = 1;
  for (;; ++deals) {
    if (_solver->Solve(SolverBoard::FromDeal(dealt, ids), limits).answer == SolveAnswer::Winnable) break;
    if (deals == MAX_DEALS) break;
    // Each deal starts from a fresh copy of puzzle, so its result rests on its own seed and not on
    // the deals before it.
    dealt = puzzle;
    ids = IconDeal::Deal(dealt, seed + deals, true, TileLookupSettings::MaxTileVariation());
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  const std::string level = std::to_string(LevelProgressionManager::CurrentLevel());
  if (deals == MAX_DEALS) {
    dealt = first;
    ids = firstIds;
    engine::Log::Warning("BoardBuilder", "level " + level + ": no winnable deal proven in " + std::to_string(deals) +
                                             " deals from seed " + std::to_string(seed) + "; the first one stands");
  } else if (deals > 1) {
    char line[160];
    std::snprintf(line, sizeof line, "level %s: re-dealt %d times for a winnable deal (seed %d, %.1f ms)", level.c_str(),
                  deals - 1, seed + deals - 1, ms);
    engine::Log::Info("BoardBuilder", line);
  }
}

void BoardBuilder::BuildBoard(PuzzleData puzzle, float delay) {
  const bool firstBoards = QIVAnalytics::Shared().TestTagContains(",tu01,");
  const int32_t level = LevelProgressionManager::CurrentLevel();
  if (firstBoards) {
    if (level <= 0) {
      puzzle = BuildLevel1();
    } else if (level == 1) {
      puzzle = BuildLevel2();
    } else if (level == 2) {
      puzzle.iconVarianceCount -= 3;
    } else if (level == 3) {
      puzzle.iconVarianceCount -= 2;
    } else if (level == 4) {
      puzzle.iconVarianceCount -= 1;
    }
    puzzle.iconVarianceCount = std::max(1, puzzle.iconVarianceCount);
  }
  // The fixed first board keeps its order (and its deal).
  const bool shuffle = !(level <= 0 && firstBoards);
  const int32_t seed = LevelProgressionManager::GetTimedSeed();
  PuzzleData dealt = puzzle;
  std::vector<int32_t> ids = IconDeal::Deal(dealt, seed, shuffle, TileLookupSettings::MaxTileVariation());
  if (shuffle && WinnableDealsWanted()) ChooseWinnableDeal(puzzle, seed, dealt, ids);
  PlaceDeal(puzzle, dealt, ids, delay);
}

void BoardBuilder::BuildDeal(const PuzzleData& dealt, const std::vector<int32_t>& ids, float delay) {
  if (ids.size() != dealt.tilePositions.size()) {
    engine::Log::Error("BoardBuilder", "a dealt board names " + std::to_string(ids.size()) + " icons for " +
                                           std::to_string(dealt.tilePositions.size()) + " tiles; not built");
    return;
  }
  DisplayLevelNumber(1.5f);
  ClearBoard();
  TileLookup::ResetLookup();
  PlaceDeal(dealt, dealt, ids, delay);
}

void BoardBuilder::PlaceDeal(const PuzzleData& puzzle, const PuzzleData& dealt, const std::vector<int32_t>& ids,
                             float delay) {
  _board = std::make_unique<BoardTrie>(puzzle.baseLayerWidth, puzzle.baseLayerHeight, puzzle.maxDepth);
  _currentTileVariance->SetValue(puzzle.iconVarianceCount);
  _boardDisplay.clear();
  _exposuresShown = false;
  _boardDisplay.reserve(puzzle.tilePositions.size());
  _maxWidth = puzzle.baseLayerWidth;
  _maxHeight = puzzle.baseLayerHeight;
  _board->CreatePuzzle(puzzle);
  _currentBoardMatches = static_cast<int32_t>(puzzle.tilePositions.size() / 3);
  const float maxDelayMult = static_cast<float>(_maxWidth + _maxHeight + puzzle.maxDepth - 3);
  for (size_t i = 0; i < dealt.tilePositions.size(); ++i) {
    _board->SetTileIconId(dealt.tilePositions[i], ids[i]);
    AddTile(dealt.tilePositions[i], ids[i], delay, maxDelayMult);
  }
  FitBoard(puzzle.baseLayerWidth, puzzle.baseLayerHeight);
  UpdatePositions();
  UpdateExposures();
  if (saveManager) saveManager->SaveGameState();
}

// Without a pool the entry is still added, with a null display; that is why loops over the list
// test Display first.
void BoardBuilder::AddTile(const BoardPosition& p, int32_t id, float delay, float maxDelayMult) {
  if (_board->OutOfBounds(p)) {
    engine::Log::Error("BoardBuilder", "a puzzle position lies outside its board; skipped");
    return;
  }
  BoardTile tile;
  tile.Display = pool ? &pool->GetTile() : nullptr;
  if (tile.Display) {
    tile.Display->SetData(TileLookup::Get(id), id);
    tile.Display->SetSortingLayer(0);
    // The layer number doubles as the drawing order, so higher layers are drawn over lower ones.
    tile.Display->SetSortingOrder(p.z);
    tile.Display->AssignToParentNormalized(tileMasterHolder);
    tile.Display->DisplayIn(p, delay, maxDelayMult);
  }
  tile.Data = {id, p};
  _boardDisplay.emplace_back(p, tile);
}

// There is one gap fewer than there are tiles: at size 1 and padding 0.04, six columns take 6 + 5
// x 0.04 = 6.2.
void BoardBuilder::FitBoard(int32_t w, int32_t h) {
  if (!boardFitter) return;
  boardFitter->SetContentSize(tileSize * static_cast<float>(w) + tilePadding * static_cast<float>(w - 1),
                              tileSize * static_cast<float>(h) + tilePadding * static_cast<float>(h - 1));
  boardFitter->UpdateAspectRatio(false);
  if (arManager) arManager->UpdateAspectRatio();
}

void BoardBuilder::LoadPuzzle(bool& success) {
  bool ok = false;
  _board = std::make_unique<BoardTrie>(ok);
  DisplayLevelNumber(0.5f);
  if (ok) {
    success = true;
    _currentBoardMatches = QIVSave::LoadInt(CurrentBoardMatchesKey, 0);
    _currentTileVariance->Reload();  // a board put back in place of another brings its own
    TileLookup::ResetLookup();
    BuildBoardOffOfSaveState();
    return;
  }
  engine::Log::Info("BoardBuilder", "Didn't create board");
  CreateNewPuzzle(0);  // saves the new board itself
  success = false;
}

// Without a board nothing is written, so the stored level stays as it was. The match total goes
// with the board because LoadPuzzle needs both.
void BoardBuilder::SavePuzzle() {
  if (!_board) return;
  _board->SaveBoard();
  QIVSave::SaveInt(CurrentBoardMatchesKey, _currentBoardMatches);
}

// Rebuilds the display side alone: the trie already holds the loaded tiles and icons, so nothing
// is dealt or shuffled.
void BoardBuilder::BuildBoardOffOfSaveState() {
  ClearBoard();
  _boardDisplay.reserve(_board->AllNodes().size());
  // Both sizes, not Dimension() twice: the first board is 6 x 4 and would be fitted as 6 x 6.
  _maxWidth = _board->Width();
  _maxHeight = _board->Height();
  // Entries are added in node order, so GetPress and GetTileWithIndex may walk a restored board in
  // a different order from a freshly dealt one.
  const auto& nodes = _board->AllNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].HasTile) continue;
    const BoardPosition p = _board->Index1Dto3D(static_cast<int32_t>(i));
    AddTile(p, nodes[i].TileIconId, 0, static_cast<float>(_maxWidth + _maxHeight));
  }
  FitBoard(_maxWidth, _maxHeight);
  UpdatePositions();
  UpdateExposures();
}

void BoardBuilder::ClearBoard() {
  if (pool) {
    for (auto& [p, tile] : _boardDisplay) {
      if (tile.Display) pool->ReturnTile(*tile.Display);
    }
  }
  _boardDisplay.clear();
  _exposuresShown = false;
}

void BoardBuilder::ClearHand() {
  if (_input) _input->ClearHandForGameReset();
}

std::string BoardBuilder::LevelTitle() {
  const int32_t level = LevelProgressionManager::CurrentLevel();
  const int64_t shown = MenuFlags::State() == MenuScreen::GameWin ? level : int64_t{level} + 1;
  return engine::trn("Puzzle <sup>#</sup>{0}", "Puzzle <sup>#</sup>{0}", shown);
}

std::string BoardBuilder::Title() const {
  if (boardTitle) {
    std::string own = boardTitle();
    if (!own.empty()) return own;
  }
  return LevelTitle();
}

void BoardBuilder::DisplayLevelNumber(float delay) {
  if (!_showLevelProgression || !levelNameText) return;
  levelNameText->text = Title();
  StopRoutine(_title);
  _titleDue = false;
  if (levelNamePuffer) {
    levelNamePuffer->StopPuffing();
    levelNamePuffer->transform().localScale = {0, 0, 0};
    _title = StartRoutine(ShowTitleWhenSeen(delay));
  }
}

// The title's few seconds start once it can be seen: a board built under the terms notice or a
// rules popup gets its title when they are gone (the screen stack says when). A restored
// level-complete screen names the won level, which the save manager restores after the board.
engine::Routine BoardBuilder::ShowTitleWhenSeen(float delay) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  _titleDue = true;
  if (!_stackChanged.Active()) _stackChanged = engine::ScreenStack::Shared().Changed.Subscribe([this] { TryShowTitle(); });
  TryShowTitle();
}

void BoardBuilder::TryShowTitle() {
  if (!_titleDue || (titleSeen && !titleSeen())) return;
  _titleDue = false;
  if (levelNameText) levelNameText->text = Title();
  if (levelNamePuffer) levelNamePuffer->PuffFull(0, 0);
}

// Odd layers are shifted half a step right and down, and y is negated because rows run downwards.
// At a step of 1.04, {1, 2, 1} lands at (1.56, -2.6). Depth is left to the sorting order, so z
// stays 0.
engine::Vec3 BoardBuilder::LayoutPosition(const BoardPosition& p) const {
  const float step = tileSize + tilePadding;
  if (p.z % 2 == 1) {
    return {step * static_cast<float>(p.x) + step / 2, -step * static_cast<float>(p.y) - step / 2, 0};
  }
  return {step * static_cast<float>(p.x), -step * static_cast<float>(p.y), 0};
}

void BoardBuilder::UpdatePositions() {
  const float step = tileSize + tilePadding;
  if (tileMasterHolder) {
    // Centres layer 0 on the holder's origin by moving back half its span: six columns at a step
    // of 1.04 give -5 x 1.04 / 2 = -2.6.
    tileMasterHolder->localPosition = {static_cast<float>(1 - _maxWidth) * step / 2,
                                       static_cast<float>(_maxHeight - 1) * step / 2, 0};
  }
  for (auto& [p, tile] : _boardDisplay) {
    if (tile.Display) tile.Display->SetPosition(LayoutPosition(p), true, true);
  }
}

void BoardBuilder::UpdateExposures() {
  if (!_board) return;
  // Only tiles whose state changed: telling a tile again would also cut short the colour fade a
  // tile uncovered by the move before is still playing.
  for (auto& [p, tile] : _boardDisplay) {
    if (!tile.Display) continue;
    const bool exposed = _board->Exposed(p);
    if (exposed != tile.Display->Exposed() || !_exposuresShown) tile.Display->SetExposed(exposed);
  }
  _exposuresShown = true;
}

void BoardBuilder::UpdateExposuresUnder(const BoardPosition& removed) {
  if (!_board) return;
  if (!_exposuresShown) {
    UpdateExposures();
    return;
  }
  for (auto& [p, tile] : _boardDisplay) {
    if (!tile.Display || p.z >= removed.z || p.x < removed.x - 1 || p.x > removed.x + 1 || p.y < removed.y - 1 ||
        p.y > removed.y + 1)
      continue;
    const bool exposed = _board->Exposed(p);
    if (exposed != tile.Display->Exposed()) tile.Display->SetExposed(exposed);
  }
}

// The first hit in list order wins, and nullptr means no hit. The pointer leads into _boardDisplay
// and goes stale once the list changes.
const BoardBuilder::Entry* BoardBuilder::GetPress(engine::Vec2 touchPos) const {
  for (const Entry& e : _boardDisplay) {
    if (e.second.Display && e.second.Display->Pressed(touchPos)) return &e;
  }
  return nullptr;
}

// index is an icon id, not a place in the list. The first tile with that icon is returned, covered
// or not, or nullptr if there is none.
const BoardBuilder::Entry* BoardBuilder::GetTileWithIndex(int32_t index) const {
  for (const Entry& e : _boardDisplay) {
    if (e.second.Data.TileIconId == index) return &e;
  }
  return nullptr;
}

int BoardBuilder::FindIndex(const BoardPosition& p) const {
  // A linear search: removing a tile shifts the rest of the list anyway, and the list is short.
  const auto it = std::find_if(_boardDisplay.begin(), _boardDisplay.end(), [&](const Entry& e) { return e.first == p; });
  return it == _boardDisplay.end() ? -1 : static_cast<int>(it - _boardDisplay.begin());
}

BoardTile BoardBuilder::RemoveTile(const BoardPosition& position) {
  if (FindIndex(position) < 0) {
    engine::Log::Error("BoardBuilder", "Tried to remove a tile that is not on the board. This should never happen "
                                       "and most likely was caused by something else breaking");
    return {};
  }
  // The trie goes first because DetachTile refreshes exposures from it; in the other order the
  // removed tile would still count as covering its neighbours.
  _board->RemoveTile(position);
  BoardTile tile = DetachTile(position);
  if (_board->BoardEmpty()) WinGame();
  return tile;
}

BoardTile BoardBuilder::DetachTile(const BoardPosition& at) {
  // A copy: callers pass the position of the list entry that is erased below.
  const BoardPosition position = at;
  const int index = FindIndex(position);
  if (index < 0) return {};
  BoardTile tile = _boardDisplay[static_cast<size_t>(index)].second;
  _boardDisplay.erase(_boardDisplay.begin() + index);
  UpdateExposuresUnder(position);
  return tile;
}

void BoardBuilder::RestoreTile(const BoardPosition& position, int32_t icon, TileDisplay* display) {
  if (!_board || _board->OutOfBounds(position) || FindIndex(position) >= 0) return;
  if (BoardTrieNode* node = _board->GetNode(position)) node->AddTile();
  BoardTile tile;
  tile.Display = display;
  tile.Data = {icon, position};
  if (display) {
    display->transform().SetParent(tileMasterHolder, true);
    display->SetSortingLayer(0);
    display->SetSortingOrder(position.z);
    display->SetExposed(_board->Exposed(position));
    display->SetPosition(LayoutPosition(position), false, true);
  }
  _boardDisplay.emplace_back(position, tile);
  UpdateExposures();
}

void BoardBuilder::ShowDealtIcons() {
  if (!_board) return;
  for (auto& [p, tile] : _boardDisplay) {
    const BoardTrieNode* node = _board->GetNode(p);
    if (!node || node->TileIconId == tile.Data.TileIconId) continue;
    tile.Data.TileIconId = node->TileIconId;
    if (!tile.Display) continue;
    tile.Display->SetData(TileLookup::Get(node->TileIconId), node->TileIconId);
    tile.Display->SetExposed(_board->Exposed(p));
    if (Puffer* icon = tile.Display->iconPuffer) {
      icon->SetScale(0);
      icon->PuffIn(0.02f * static_cast<float>(p.x + p.y));
    }
  }
}

BoardTile BoardBuilder::DebugRemoveFirstTile(BoardPosition& position) {
  if (_boardDisplay.empty()) return {};
  // Copied out because RemoveTile erases the entry; a reference to its key would not survive that.
  position = _boardDisplay.front().first;
  return RemoveTile(position);
}

void BoardBuilder::WinGame() {
  QIVSave::Transaction commit;  // the level, its streaks and the record count the win together
  if (takeWin && takeWin()) return;
  LevelProgressionManager::WinLevel();
  PlayerRecord::CountWin();
  if (onGameWon) onGameWon();
  if (menuManager) menuManager->DisplayLevelComplete(TotalMatches(), true, false);
  if (levelCompleteAnimation) levelCompleteAnimation->DisplayLevelComplete();
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"BoardBuilder", engine::ResetStage::Game,
                                                           &game::BoardBuilder::Reset};
}  // namespace
