#include "game/play/BoardBuilder.h"

#include <algorithm>
#include <cctype>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/save/SaveManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

int32_t BoardBuilder::CurrentTileVariance() { return _currentTileVariance ? _currentTileVariance->Value() : 12; }

bool BoardBuilder::GameWonInterstitialJustShown() {
  return _gameWonInterstitialJustShown && _gameWonInterstitialJustShown->Value();
}

void BoardBuilder::SetGameWonInterstitialJustShown(bool shown) {
  if (_gameWonInterstitialJustShown) _gameWonInterstitialJustShown->SetValue(shown);
}

void BoardBuilder::ResetForTesting() {
  _currentBoardMatches = 0;
  _currentTileVariance.reset();
  _gameWonInterstitialJustShown.reset();
}

void BoardBuilder::Awake() {
  _currentTileVariance = std::make_unique<SavedInt>("KM_TileVariance", 12);
  scene().time().SetTargetFrameRate(60);
  _input = gameObject().GetComponent<BoardInput>();
  _gameWonInterstitialJustShown =
      std::make_unique<QIV::Saving::PersistentBool>("KM_GameWonInterstitialJustShown", false);
}

void BoardBuilder::Start() {
  if (!_input) _input = gameObject().GetComponent<BoardInput>();  // added after this component
  SetGameWonInterstitialJustShown(false);
  SetTestTags();
}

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
  return source.find("ADACTION") != std::string::npos || source.find("TAPJOY") != std::string::npos ||
         !gameWonJustShown || testTag.find(",ad01,") != std::string::npos;
}

void BoardBuilder::CreateNewPuzzle(float delay) {
  const std::string source = QIVSave::LoadString("AF_Attr-mediaSource", "qiv-null");
  if (ShouldShowNewGameInterstitial(source, GameWonInterstitialJustShown(), QIVAnalytics::Shared().TestTag())) {
    // No ad network is wired on desktop yet: the request is only recorded.
    engine::Log::Debug("BoardBuilder", "new-game interstitial requested");
  }
  SetGameWonInterstitialJustShown(false);
  if (OnGameStarted) OnGameStarted();
  DisplayLevelNumber(1.5f);
  ClearBoard();
  if (_input) _input->ClearHandForGameReset();
  TileLookup::ResetLookup();
  if (!puzzleBuilder) {
    engine::Log::Error("BoardBuilder", "no puzzle builder configured");
    return;
  }
  BuildBoard(puzzleBuilder->BuildSquarePuzzle(_maxUniqueIcons, _cyclicalVariance, -1), delay);
  GameLoseManager::ResetGameLoseStats();
}

PuzzleData BoardBuilder::BuildLevel1() {
  PuzzleData p(6, 4, 2);
  p.iconVarianceCount = 3;
  p.tilePositions = {{0, 0, 0}, {1, 0, 0}, {2, 3, 0}, {4, 0, 0}, {5, 0, 0}, {3, 3, 0}, {0, 0, 1}, {4, 0, 1}, {2, 2, 1}};
  return p;
}

PuzzleData BoardBuilder::BuildLevel2() {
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
  int32_t n = std::min({tripleCount, iconVariants, TileLookupSettings::MaxTileVariation()});
  if (n < 1) {
    // An empty board or an empty icon table: one group keeps the dealing loop in range.
    engine::Log::Error("BoardBuilder", "no icon group possible for " + std::to_string(tripleCount) + " triples");
    n = 1;
  }
  std::vector<int32_t> groups(static_cast<size_t>(n), tripleCount / n);
  for (int32_t i = 0; i < tripleCount % n; ++i) ++groups[static_cast<size_t>(engine::Random::Range(0, n))];
  return groups;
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
  _board = std::make_unique<BoardTrie>(puzzle.baseLayerWidth, puzzle.baseLayerHeight, puzzle.maxDepth);
  _currentTileVariance->SetValue(puzzle.iconVarianceCount);
  _boardDisplay.clear();
  _boardDisplay.reserve(puzzle.tilePositions.size());
  _maxWidth = puzzle.baseLayerWidth;
  _maxHeight = puzzle.baseLayerHeight;
  _board->CreatePuzzle(puzzle);
  _currentBoardMatches = static_cast<int32_t>(puzzle.tilePositions.size() / 3);

  engine::Random::InitState(LevelProgressionManager::GetTimedSeed());
  if (!(level <= 0 && firstBoards)) puzzle.Shuffle();
  const std::vector<int32_t> groups = GetGroupDivisions(_currentBoardMatches, puzzle.iconVarianceCount);
  const float maxDelayMult = static_cast<float>(_maxWidth + _maxHeight + puzzle.maxDepth - 3);

  int32_t id = 0, tileInTriple = 0, triplesOfId = 0;
  for (const BoardPosition& p : puzzle.tilePositions) {
    int32_t nextId = id;
    if (++tileInTriple == 3) {
      tileInTriple = 0;
      ++triplesOfId;
      if (static_cast<size_t>(id) < groups.size() && triplesOfId == groups[static_cast<size_t>(id)]) {
        nextId = id + 1;
        triplesOfId = 0;
      }
    }
    _board->SetTileIconId(p, id);
    AddTile(p, id, delay, maxDelayMult);
    id = nextId;
  }
  FitBoard(puzzle.baseLayerWidth, puzzle.baseLayerHeight);
  UpdatePositions();
  UpdateExposures();
  if (saveManager) saveManager->SaveGameState();
}

void BoardBuilder::AddTile(const BoardPosition& p, int32_t id, float delay, float maxDelayMult) {
  if (_board->OutOfBounds(p)) {
    engine::Log::Error("BoardBuilder", "a puzzle position lies outside its board; skipped");
    return;
  }
  BoardTile tile;
  tile.Display = pool ? &pool->GetTile() : nullptr;
  if (tile.Display) {
    tile.Display->SetData(TileLookup::Get(id), id);
    tile.Display->SetSortingOrder(p.z);
    tile.Display->AssignToParentNormalized(tileMasterHolder);
    tile.Display->DisplayIn(p, delay, maxDelayMult);
  }
  tile.Data = {id, p};
  _boardDisplay.emplace_back(p, tile);
}

void BoardBuilder::FitBoard(int32_t w, int32_t h) {
  if (!boardFitter) return;
  boardFitter->SetContentSize(tileSize * static_cast<float>(w) + tilePadding * static_cast<float>(w - 1),
                              tileSize * static_cast<float>(h) + tilePadding * static_cast<float>(h - 1));
  boardFitter->UpdateAspectRatio(false);
}

void BoardBuilder::LoadPuzzle(bool& success) {
  bool ok = false;
  _board = std::make_unique<BoardTrie>(ok);
  DisplayLevelNumber(0.5f);
  if (ok) {
    success = true;
    _currentBoardMatches = QIVSave::LoadInt(CurrentBoardMatchesKey, 0);
    TileLookup::ResetLookup();
    BuildBoardOffOfSaveState();
    return;
  }
  engine::Log::Info("BoardBuilder", "Didn't create board");
  CreateNewPuzzle(0);
  if (saveManager) saveManager->SaveGameState();
  success = false;
}

void BoardBuilder::SavePuzzle() {
  if (!_board) return;
  _board->SaveBoard();
  QIVSave::SaveInt(CurrentBoardMatchesKey, _currentBoardMatches);
}

void BoardBuilder::BuildBoardOffOfSaveState() {
  ClearBoard();
  _boardDisplay.reserve(_board->AllNodes().size());
  // Both sizes, not Dimension() twice: the first board is 6 x 4 and would be fitted as 6 x 6.
  _maxWidth = _board->Width();
  _maxHeight = _board->Height();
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
}

void BoardBuilder::ClearHand() {
  if (_input) _input->ClearHandForGameReset();
}

void BoardBuilder::DisplayLevelNumber(float delay) {
  if (!_showLevelProgression || !levelNameText) return;
  levelNameText->text = "Puzzle <sup>#</sup>" + std::to_string(LevelProgressionManager::CurrentLevel() + 1);
  if (levelNamePuffer) {
    levelNamePuffer->StopPuffing();
    levelNamePuffer->transform().localScale = {0, 0, 0};
    levelNamePuffer->PuffFull(delay, 0);
  }
}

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
    tileMasterHolder->localPosition = {static_cast<float>(1 - _maxWidth) * step / 2,
                                       static_cast<float>(_maxHeight - 1) * step / 2, 0};
  }
  for (auto& [p, tile] : _boardDisplay) {
    if (tile.Display) tile.Display->SetPosition(LayoutPosition(p), true, true);
  }
}

void BoardBuilder::UpdateExposures() {
  if (!_board) return;
  for (auto& [p, tile] : _boardDisplay) {
    if (tile.Display) tile.Display->SetExposed(_board->Exposed(p));
  }
}

const BoardBuilder::Entry* BoardBuilder::GetPress(engine::Vec2 touchPos) const {
  for (const Entry& e : _boardDisplay) {
    if (e.second.Display && e.second.Display->Pressed(touchPos)) return &e;
  }
  return nullptr;
}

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
  const int index = FindIndex(position);
  if (index < 0) {
    engine::Log::Error("BoardBuilder", "Tried to remove a tile that is not on the board. This should never happen "
                                       "and most likely was caused by something else breaking");
    return {};
  }
  _board->RemoveTile(position);
  BoardTile tile = _boardDisplay[static_cast<size_t>(index)].second;
  _boardDisplay.erase(_boardDisplay.begin() + index);
  UpdateExposures();
  if (_board->BoardEmpty()) WinGame();
  return tile;
}

BoardTile BoardBuilder::DebugRemoveFirstTile(BoardPosition& position) {
  if (_boardDisplay.empty()) return {};
  position = _boardDisplay.front().first;
  return RemoveTile(position);
}

void BoardBuilder::WinGame() {
  LevelProgressionManager::WinLevel();
  if (OnGameWon) OnGameWon();
  if (menuManager) menuManager->DisplayLevelComplete(TotalMatches(), true, false);
}

}  // namespace game
